/*
 * Builds the two outlines opened from the brief's buttons: the report book and the structural
 * safety form. Each outline is a list of rows (number, item, text) that outlineBody lays out in a
 * modal through ModalHost. bookOutline sorts the suite's ready, non-tool modules into fixed
 * chapters by their MOD_GROUPS label, and bookNote counts filled brief fields and touched modules.
 * formOutline ties each form item to brief keys and names the blank ones, deriving items 9 and 10
 * from seisImp. Both open functions read the shared common record at the moment they are called.
 */
#include "core/fields/outlines.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/fields/fields.h"
#include "core/homegroups.h"
#include "core/suite.h"

namespace kesto {

using namespace fields;

const char* const kFormNote =
    "건축물의 구조기준 등에 관한 규칙 별지 제2호서식(5층 이하의 건축물 등)입니다. 내진설계 항목은 지진하중 모듈이 열린 뒤에 "
    "자동으로 채워집니다. 지금은 서식을 뽑지 못합니다.";

namespace {

std::string join(const std::vector<std::string>& xs, const std::string& sep) {
    std::string s;
    for (const auto& x : xs) s += (s.empty() ? "" : sep) + x;
    return s;
}

std::string str(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return v.dump();
    return {};
}

bool screenReady(const Suite& s, const std::string& id) {
    const ModuleRecord* r = s.record(id);
    return r && r->ready() && !r->isTool();
}

}  // namespace

// IwGrade goes through fldValue, so an unset grade falls back to the field default "1" (IE 1.2,
// drift 0.015). Grades "2" and "3" share the same values, and any other text gives nullopt.
std::optional<SeisImportance> seisImp(const Json& common) {
    std::string g = str(fldValue(common, "IwGrade"));
    if (g == "특") return SeisImportance{1.5, 0.010, "특등급"};
    if (g == "1") return SeisImportance{1.2, 0.015, "1등급"};
    if (g == "2") return SeisImportance{1.0, 0.020, "2등급"};
    if (g == "3") return SeisImportance{1.0, 0.020, "3등급"};
    return std::nullopt;
}

std::vector<OutlineRow> bookOutline(const Suite& suite) {
    struct Chapter {
        const char* no;
        const char* name;
        const char* fixed;
        std::vector<std::string> groups;
    };
    const std::vector<Chapter> chapters{
        {"1", "설계개요", "개요판 · 적용기준 · 재료 · 지반 · 사용프로그램", {}},
        {"2", "설계하중", nullptr, {"Loads"}},
        {"3", "구조해석", "해석모델 · 하중 재하도 · 부재력도 · 변형도 (캡처로 채움)", {}},
        {"4", "부재설계", nullptr, {"Primary Members · RC", "Primary Members · Steel & Composite", "Secondary Members"}},
        {"5", "기초 및 접합부", nullptr, {"Foundation", "Connections"}},
        {"6", "검토 및 물량", nullptr, {"Review & Quantities"}},
    };
    std::vector<OutlineRow> rows;
    for (const auto& c : chapters) {
        // A chapter with fixed text shows it as is; the others list their modules.
        if (c.fixed) {
            rows.push_back({c.no, c.name, c.fixed});
            continue;
        }
        // seen lists a module once per chapter even when it belongs to two of the chapter's
        // groups. Names follow MOD_GROUPS order, then each group's id order.
        std::vector<std::string> names, seen;
        for (const auto& g : MOD_GROUPS())
            if (std::find(c.groups.begin(), c.groups.end(), g.label) != c.groups.end())
                for (const auto& id : g.ids)
                    if (screenReady(suite, id) && std::find(seen.begin(), seen.end(), id) == seen.end()) {
                        seen.push_back(id);
                        // record(id) is non-null here because screenReady already checked it.
                        names.push_back(suite.record(id)->name);
                    }
        rows.push_back({c.no, c.name, names.empty() ? "담긴 모듈 없음" : join(names, " / ")});
    }
    std::vector<std::string> stray;
    // Only ready modules that sit in no group at all go to the "-" row, in suite order. A module
    // whose group label matches no chapter counts as grouped and so appears in neither place.
    for (const auto& id : suite.order()) {
        if (!screenReady(suite, id)) continue;
        bool grouped = false;
        for (const auto& g : MOD_GROUPS()) grouped |= std::find(g.ids.begin(), g.ids.end(), id) != g.ids.end();
        if (!grouped) stray.push_back(suite.record(id)->name);
    }
    if (!stray.empty()) rows.push_back({"-", "장 미정", join(stray, " / ")});
    rows.push_back({"", "부록", "지반조사 · 도면 등 첨부 PDF"});
    return rows;
}

std::string bookNote(const Suite& suite, const Json& common) {
    Json st = fldState(common);
    int shownCount = 0, filled = 0;
    // Only fields visible under the current state are counted. An axis field counts as filled only
    // when all three part slots are non-blank. Defaults count as filled, so fck with nothing
    // stored yields 24 for every part.
    for (const Field& f : FIELDS()) {
        if (!shown(f, st)) continue;
        ++shownCount;
        bool full = true;
        if (f.axis) {
            for (const auto& p : PARTS()) full &= !blank(fldValue(common, f.key + "@" + p.code));
        } else {
            full = !blank(fldValue(common, f.key));
        }
        filled += full;
    }
    std::string s = "개요 칸 " + std::to_string(filled) + " / " + std::to_string(shownCount) + " 채움. ";
    std::vector<std::string> touched;
    for (const auto& id : suite.order())
        if (screenReady(suite, id) && suite.touched(id)) touched.push_back(suite.record(id)->name);
    if (touched.empty())
        s += "입력된 모듈이 없습니다. ";
    else
        s += "입력된 모듈 " + std::to_string(touched.size()) + "개(" + join(touched, " / ") + "). ";
    s += "입력된 모듈의 계산서는 「계산서 합본」으로 한 권에 엮습니다.";
    return s;
}

std::vector<OutlineRow> formOutline(const Json& common) {
    struct Item {
        const char* no;
        const char* item;
        std::vector<std::string> keys;
        const char* remark;
    };
    const std::vector<Item> items{
        {"1", "공사명", {"projName"}, ""},
        {"2", "대지위치", {"site"}, "지역계수는 직접 입력"},
        {"3", "용도", {"useKind"}, ""},
        {"4", "중요도", {"IwGrade"}, ""},
        {"5", "규모", {"area", "flA", "flB", "hBld"}, ""},
        {"6", "사용설계기준", {}, "담긴 모듈이 인용한 기준 (통합 계산서 1.2 와 같은 자리)"},
        {"7", "구조계획", {"strKind"}, "횡력저항시스템 분류는 직접 입력"},
        {"8", "지반 및 기초", {"founKind", "fe", "lvWater"}, "지반분류(내진 지반종류)는 직접 입력"},
        {"9", "내진설계 개요", {"IwGrade"}, nullptr},
        {"10", "기본 지진력 저항시스템", {}, nullptr},
        {"11", "내진설계 주요 결과", {}, "CS · VS · 근사고유주기 · 최대층간변위 (젠 결과에서 직접 입력)"},
        {"12", "구조요소 내진설계 검토사항", {}, "필로티 · 면외어긋남 · 수직요소 불연속 · 수직시스템 불연속 (직접 선택)"},
        {"13", "비구조요소", {}, "공사단계에서 확인이 필요한 것을 직접 입력"},
        {"14", "특이사항", {}, "직접 입력"},
        {"", "서명란", {}, "작성자 건축구조기술사 · 설계자 건축사 (직접 입력)"},
    };
    // Computed once and shared by items 9 and 10.
    auto imp = seisImp(common);
    std::vector<OutlineRow> rows;
    for (const auto& it : items) {
        std::string text;
        // Items 9 and 10 are matched by number before any keys are checked, so item 9's IwGrade
        // key is never read.
        if (std::string(it.no) == "9") {
            text = "개요판 건물 중요도";
            if (imp) {
                char ie[16];
                // IE is printed with one decimal (1.2 gives "1.2") and the drift below with three
                // (0.015 gives "0.015").
                std::snprintf(ie, sizeof ie, "%.1f", imp->ie);
                text += std::string(" → 중요도계수 IE ") + ie;
            }
            text += " · 나머지(내진설계범주 · 해석법 · 유효중량)는 직접 입력";
        } else if (std::string(it.no) == "10") {
            text = "X · Y 시스템 · 반응수정계수는 직접 입력";
            if (imp) {
                char d[16];
                std::snprintf(d, sizeof d, "%.3f", imp->drift);
                text += std::string(" · 허용층간변위 Δa = ") + d + " hs (중요도 " + imp->name + " · hs 는 그 층의 층고)";
            } else {
                text += " · 허용층간변위는 직접 입력";
            }
        } else if (!it.keys.empty()) {
            std::vector<std::string> labels, blanks;
            for (const auto& k : it.keys) {
                // Every key listed in items exists in the field table, so f is dereferenced
                // without a check.
                const Field* f = field(k);
                labels.push_back(f->label);
                // Blanks go through fldValue, so a field with a default (flB, 0) never shows as
                // empty. Fields without one, such as area, hBld, fe and lvWater, do when unset.
                if (blank(fldValue(common, k))) blanks.push_back(f->label);
            }
            text = "개요판 " + join(labels, " · ");
            if (!blanks.empty()) text += " - " + join(blanks, " · ") + " 비어 있음";
            // An empty or null remark adds nothing after the labels.
            if (it.remark && *it.remark) text += std::string(" · ") + it.remark;
        } else {
            // Items without keys show their remark, or "직접 입력" when it is empty or null.
            text = it.remark && *it.remark ? it.remark : "직접 입력";
        }
        rows.push_back({it.no, it.item, text});
    }
    return rows;
}

namespace {

// Rows fill three columns, and the third stretches and wraps. The note goes under the grid after 8
// pixels of space. The body is returned without a parent and handed to openModal.
QWidget* outlineBody(const std::vector<OutlineRow>& rows, const std::string& note) {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(6);
    g->setColumnStretch(2, 1);
    int r = 0;
    for (const auto& row : rows) {
        g->addWidget(new QLabel(QString::fromStdString(row.no)), r, 0, Qt::AlignTop);
        auto* item = new QLabel(QString::fromStdString(row.item));
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        g->addWidget(item, r, 1, Qt::AlignTop);
        auto* text = new QLabel(QString::fromStdString(row.text));
        text->setWordWrap(true);
        text->setObjectName("outline-text");
        g->addWidget(text, r++, 2);
    }
    v->addLayout(g);
    auto* n = new QLabel(QString::fromStdString(note));
    n->setObjectName("outline-note");
    n->setWordWrap(true);
    v->addSpacing(8);
    v->addWidget(n);
    return body;
}

}  // namespace

void openBook(ModalHost& host, const Suite& suite) {
    const Json& common = COMMON().record();
    host.openModal(QStringLiteral("계산서 생성"), outlineBody(bookOutline(suite), bookNote(suite, common)), 620);
}

void openSafe(ModalHost& host) {
    host.openModal(QStringLiteral("구조안전확인서 생성"), outlineBody(formOutline(COMMON().record()), kFormNote), 620);
}

}  // namespace kesto
