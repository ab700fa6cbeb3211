#include "modules/wind/report/windreport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"
#include "modules/wind/prep/windprep.h"

namespace kesto::wind {
namespace {

struct Built {
    WindResult r;
    LoadCaseResult lc;
    Json state = Json::object();
};

Built built(const WindInput& in, bool wlc = true) {
    Built b;
    b.r = WindEngine::calc(in);
    LoadOptions o;
    o.wlc = wlc;
    b.lc = WindLoadCases::build(b.r, o);
    b.state["encFig"] = true;
    b.state["nDmode"] = "auto";
    b.state["voMode"] = "region";
    b.state["sido"] = "경기도";
    b.state["sigun"] = "화성";
    return b;
}

WindInput gable() {  // a gable warehouse in 화성: 30 m/s, category C
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 40;
    in.D = 24;
    in.zEave = 9;
    in.roofType = "gable";
    in.rise = 2.4;
    in.l = 12;
    in.b = 6;
    in.enclosure = 4;
    return in;
}

WindInput flatOffice() {  // a flat-roof office block in category B
    WindInput in;
    in.Vo = 28;
    in.R = "B";
    in.B = 30;
    in.D = 18;
    in.zEave = 36;
    in.roofType = "flat";
    in.rise = 0;
    in.l = 9;
    in.b = 8;
    in.enclosure = 5;
    return in;
}

// Lays the report out as the screen's kit module does: cover, pages, appendix A, then appendix B.
void lay(ReportKit& kit, const WindReportInput& in) {
    const kit::ReportTitle t = windReportTitle(in);
    std::vector<ReportKit::Block> cover{kit.titleBlock(t.title, t.titleEn, t.subtitle, t.standard)};
    cover.push_back(kit.kv(t.scope));
    auto pages = windReportPages(kit, in);
    ASSERT_FALSE(pages.empty());
    for (auto& b : pages.front()) cover.push_back(std::move(b));
    kit.page(std::move(cover));
    for (std::size_t i = 1; i < pages.size(); ++i) kit.page(std::move(pages[i]));
    const auto blocks = windAppendix(in);
    if (!blocks.empty()) {
        std::vector<ReportKit::Block> last{kit.H2(QStringLiteral("부록 A. 산출 근거"))};
        for (const auto& b : blocks) {
            std::vector<ReportStep> steps;
            for (const auto& it : b)
                steps.push_back({it.heading, QString::fromStdString(it.label), QString::fromStdString(it.expr),
                                 QString::fromStdString(it.result)});
            last.push_back(kit.steps(steps));
        }
        kit.page(std::move(last));
    }
    kit.finalize();
    if (windAppendixB(kit, in)) kit.finalize();
}

std::string textOf(const report::Report& rep, bool withSvg = false) {
    std::string s;
    for (const auto& p : rep.pages)
        for (const auto& b : p.blocks) {
            s += b.number + " " + b.title + "\n" + b.sub + "\n" + b.subtitle + "\n" + b.ref + "\n" + b.text + "\n";
            if (withSvg) s += b.svg + "\n";
            for (const auto& r : b.rows) s += r.key + " | " + r.value + " | " + r.note + "\n";
            for (const auto& row : b.cells) {
                for (const auto& c : row) s += c + " | ";
                s += "\n";
            }
            for (const auto& it : b.items) s += it.label + " | " + it.expr + " | " + it.result + "\n";
        }
    return s;
}

std::vector<std::string> appendixHeads(const report::Report& rep) {
    std::vector<std::string> out;
    for (const auto& p : rep.pages)
        for (const auto& b : p.blocks)
            for (const auto& it : b.items)
                if (it.heading) out.push_back(it.label);
    return out;
}

const report::Block* summaryBlock(const report::Report& rep) {
    for (const auto& p : rep.pages)
        for (const auto& b : p.blocks)
            if (b.kind == report::Kind::Html && b.text.find("DESIGN SUMMARY") != std::string::npos) return &b;
    return nullptr;
}

// No non-finite number and no placeholder left unfilled ("%1" stays when an argument is missing or
// when a following digit, such as a superscript, made QString::arg read a different placeholder).
bool finiteEverywhere(const std::string& s) {
    static const QRegularExpression bad(QStringLiteral("\\b(nan|inf|infinity)\\b|%[0-9]"),
                                        QRegularExpression::CaseInsensitiveOption);
    return !QString::fromStdString(s).contains(bad);
}

double largestMagnitude(const LoadMatrix& env, const std::vector<std::pair<const char*, Face>>& picks) {
    double best = 0;
    for (const auto& [name, f] : picks) {
        const double v = PHYS_SIGN[f] * env.value(f, name).value();
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

std::string signed3(double v) {
    const Cell c = cell(v, 3);
    return (c.sign > 0 ? "+" : "") + c.text;
}

// Guards the full report's structure: every section in order, the appendix numbering per direction,
// and the design summary box taken from the envelope with physical signs.
TEST(WindReport, FullReportSectionsNumberingAndSummaryBox) {
    struct Case {
        const char* name;
        WindInput in;
        std::vector<std::string> heads;  // the appendix block numbers expected
    };
    WindInput mono = gable();
    mono.roofType = "mono";
    mono.rise = 4.8;  // θ ≈ 11° ≥ 10°: a third direction, wind from the high eave
    WindInput swapped = gable();
    swapped.axisSwap = true;
    const std::vector<Case> cases = {
        {"gable", gable(), {"1. ", "2. X 방향", "3. X 방향", "4. X 방향", "5. X 방향", "6. Y 방향", "9. Y 방향"}},
        {"flat", flatOffice(), {"1. ", "2. X 방향", "6. Y 방향", "9. Y 방향"}},
        {"mono", mono, {"2. X 방향", "6. Y 방향", "10. X 방향 (높은쪽→낮은쪽)", "13. X 방향 (높은쪽→낮은쪽)"}},
        // Swapped axes list wind along global X first: the engine's Y direction opens the appendix.
        {"swapped", swapped, {"2. X 방향", "6. Y 방향"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b = built(c.in);
        ASSERT_TRUE(b.r.ok()) << b.r.warnings.front().message;
        WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
        ReportKit kit(ReportMode::Full);
        lay(kit, in);
        const std::string all = textOf(kit.model());
        for (const char* t : {"01 설계 조건 (Design Conditions)", "02 건물 조건 (Building Conditions)",
                              "03 설계풍속 · 속도압 (Velocity Pressure)", "04 풍방향 가스트영향계수 GD (강체)",
                              "05 지붕 외압가스트영향계수 Gpe", "06 벽면 설계풍압 PF = GD·qH·(Cpe − Cpi) (N/m²)",
                              "06-1 측벽 부압 (구역별)", "07 지붕면 설계풍압 PR = Gpe·qH·(Cpe − Cpi)",
                              "07-1 단면 하중도 (내압 면별 지배값, N/m²)", "08 하중케이스별 설계풍압 (해석모델 입력값, kN/m²)",
                              "09 풍직각방향 조합하중 WLC = γ·WD (N/m²)", "10 최종 설계풍하중 요약 (kN/m²)", " 부록 A. 산출 근거",
                              "풍하중 산정", "주골조 및 지붕골조 설계용 풍하중", "KDS 41 12 00 : 2022", "건축물 (벽·지붕)"})
            EXPECT_NE(all.find(t), std::string::npos) << t;
        EXPECT_EQ(all.find("본 산정서는 참고용입니다"), std::string::npos);
        EXPECT_TRUE(finiteEverywhere(textOf(kit.model(), true)));

        const auto heads = appendixHeads(kit.model());
        for (const std::string& h : c.heads)
            EXPECT_TRUE(std::any_of(heads.begin(), heads.end(), [&](const std::string& x) { return x.rfind(h, 0) == 0; })) << h;
        EXPECT_EQ(heads.size(), 1 + 4 * b.r.dirs.size());

        const LoadMatrix& env = b.lc.env;
        const report::Block* box = summaryBlock(kit.model());
        ASSERT_TRUE(box);
        const double ww = largestMagnitude(env, {{"WX+", LEFT}, {"WX-", RIGHT}, {"WY+", FRONT}, {"WY-", REAR}});
        const double lw = largestMagnitude(env, {{"WX+", RIGHT}, {"WX-", LEFT}, {"WY+", REAR}, {"WY-", FRONT}});
        const double side = largestMagnitude(env, {{"WX+", FRONT}, {"WX+", REAR}, {"WX-", FRONT}, {"WX-", REAR},
                                                   {"WY+", LEFT}, {"WY+", RIGHT}, {"WY-", LEFT}, {"WY-", RIGHT}});
        const double up = largestMagnitude(env, {{"WX+", ROOF}, {"WX-", ROOF}, {"WY+", ROOF}, {"WY-", ROOF}});
        std::size_t at = 0;
        for (double v : {ww, lw, side, up}) {
            at = box->text.find(">" + signed3(v) + "<", at);
            EXPECT_NE(at, std::string::npos) << signed3(v) << " in order in " << box->text;
            if (at == std::string::npos) break;
        }
        EXPECT_NE(box->text.find("WLC 포함"), std::string::npos);

        // Substituted squares carry the value itself, not a misread placeholder.
        EXPECT_NE(all.find("0.5·ρ·VH² = 0.5 × 1.225 × " + fmt(b.r.VH, 2) + "² | " + fmt(b.r.qH, 1) + " N/m²"), std::string::npos);
    }
}

// Guards the path the screen takes (state → prep → engine → checks): the place, the folded nD line
// and the screen's reference-only items reach the report.
TEST(WindReport, PreparedStateReachesReport) {
    Json S = defaultState();
    const WindRun run = runAll(S);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.prep.nd.folded);
    WindReportInput in{S, &run.prep, &run.result, &run.cases, &run.checked, QStringLiteral("물류센터")};
    ReportKit kit(ReportMode::Full);
    lay(kit, in);
    const std::string all = textOf(kit.model());
    EXPECT_NE(all.find("지역 / 기본풍속 Vo (m/s) | 경기도 화성 / 30.0 | KDS 41 12 00 그림 5.5-1 (재현기간 500년)"), std::string::npos);
    EXPECT_NE(all.find(" · 약산식 6종 동일"), std::string::npos);
    EXPECT_TRUE(finiteEverywhere(textOf(kit.model(), true)));
    EXPECT_EQ(windRefOnlyItems(in).isEmpty(), run.checked.refOnly.empty() && run.result.special.codes.empty());
}

// Guards the reference-only notice: shape-ratio codes and the engine's reference-only items must put
// it on the cover, naming each item.
TEST(WindReport, ReferenceOnlyNotice) {
    WindInput tall = flatOffice();
    tall.B = 12;
    tall.D = 12;
    tall.zEave = 60;  // H/√(BD) = 5 ≥ 4
    tall.nD = 0.8;    // flexible: the engine adds its reference-only item
    tall.nDsource = "직접 입력";
    Built b = built(tall);
    ASSERT_TRUE(b.r.ok());
    ASSERT_FALSE(b.r.special.codes.empty());
    ASSERT_FALSE(b.r.refOnly.empty());
    WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
    ReportKit kit(ReportMode::Full);
    lay(kit, in);
    const auto& cover = kit.model().pages.front().blocks;
    std::string notice;
    for (const auto& blk : cover)
        if (blk.kind == report::Kind::Note && blk.text.rfind("본 산정서는 참고용입니다: ", 0) == 0) notice = blk.text;
    ASSERT_FALSE(notice.empty());
    EXPECT_NE(notice.find(b.r.special.lines.front()), std::string::npos);
    EXPECT_NE(notice.find(b.r.refOnly.front()), std::string::npos);
    EXPECT_NE(notice.find("본 모듈의 적용범위를 벗어나므로 설계 근거로 사용할 수 없습니다"), std::string::npos);
    EXPECT_EQ(windRefOnlyItems(in).size(), b.r.special.lines.size() + b.r.refOnly.size());
    const std::string all = textOf(kit.model());
    EXPECT_NE(all.find("≤ 1 Hz → 유연구조물 (KDS 41 12 00 5.6.1) 검토 필요"), std::string::npos);
    EXPECT_NE(all.find("≥ 4: 와류진동 검토 조건 해당 (KDS 41 12 00 5.1.4①)"), std::string::npos);
}

// Guards the switch between appendix B and the constant-profile lines: a low building whose windward
// profile is constant (H ≤ zb) prints one line per direction in section 7 and no appendix B, while a
// tall one gets the height tables after appendix A.
TEST(WindReport, HeightProfileAppendixOrConstantLines) {
    WindInput low = gable();
    low.zEave = 5;
    low.rise = 1;  // H = 5.5 m ≤ zb = 10 m
    for (const auto& [in0, constant] : {std::pair{low, true}, std::pair{flatOffice(), false}}) {
        Built b = built(in0);
        ASSERT_TRUE(b.r.ok());
        WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
        ReportKit kit(ReportMode::Full);
        lay(kit, in);
        const std::string all = textOf(kit.model());
        const auto a = all.find("부록 A. 산출 근거"), bpos = all.find("부록 B. 풍상벽 높이별 분포 (kz · Cpe · PF, N/m²)");
        const auto line = all.find("구간 일정: kz ");
        if (constant) {
            EXPECT_EQ(bpos, std::string::npos);
            EXPECT_NE(line, std::string::npos);
            EXPECT_NE(all.find("X 방향: z = 0.00 ~ 5.00 m 구간 일정: kz 1.000 (z ≤ zb = 10 m)"), std::string::npos);
        } else {
            EXPECT_EQ(line, std::string::npos);
            ASSERT_NE(bpos, std::string::npos);
            EXPECT_LT(a, bpos) << "appendix B follows appendix A";
        }
    }
}

// Guards the summary version: two pages, its own coefficient and pressure sections, no appendix, and
// the partially enclosed class keeps across-wind loads out of the summary box.
TEST(WindReport, SummaryVersion) {
    WindInput part = gable();
    part.enclosure = 6;  // 부분밀폐형
    Built b = built(part);
    ASSERT_TRUE(b.r.ok());
    WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
    ReportKit kit(ReportMode::Summary);
    lay(kit, in);
    const std::string all = textOf(kit.model());
    for (const char* t : {"01 설계 조건 (Design Conditions)", "02 건물 조건 (Building Conditions)", "03 압력계수 (Pressure Coefficients)",
                          "04 방향별 설계풍압 일람 (kN/m²)", "05 풍향별 설계풍압 (해석모델 입력값, kN/m²)",
                          "06 단면 하중도 (내압 면별 지배값, N/m²)", "X 방향 바람 (+X)", "Y 방향 바람 (+Y)",
                          "풍상벽+풍하벽 합산압(식 5.2-2, 총 횡력 산정용): X 방향 ", "(반대측 ", "주골조 및 지붕골조 설계용 풍하중 · 요약본"})
        EXPECT_NE(all.find(t), std::string::npos) << t;
    EXPECT_EQ(all.find("부록"), std::string::npos);
    EXPECT_EQ(all.find("하중케이스별"), std::string::npos);
    EXPECT_LE(kit.pageCount(), 2);
    const report::Block* box = summaryBlock(kit.model());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text.find("WLC 포함"), std::string::npos) << "across-wind loads are not applied to this class";
    EXPECT_TRUE(finiteEverywhere(textOf(kit.model(), true)));

    ReportKit full(ReportMode::Full);
    lay(full, in);
    EXPECT_NE(textOf(full.model()).find("본 건물(부분밀폐형)에는 재하하지 않았다."), std::string::npos);
    if (qEnvironmentVariableIsSet("KESTO_WIND_REPORT_DIR")) {
        const QString dir = qEnvironmentVariable("KESTO_WIND_REPORT_DIR");
        saveReportPdf(full, dir, QStringLiteral("wind-part-full"));
        saveReportPdf(kit, dir, QStringLiteral("wind-part-summary"));
    }
}

}  // namespace
}  // namespace kesto::wind
