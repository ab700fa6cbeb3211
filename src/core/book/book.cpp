/*
 * Binds module calculation reports into one structural calculation book. A plan of entries comes
 * either from saved records, recalculated without a screen, or from live module screens; each
 * entry holds either a make function or the reasons it is left out. buildBook runs each make into
 * its own ReportKit and moves failures to leftOut. It then builds the cover and contents again and
 * again until the front part's page count settles, because the contents list page numbers.
 * writeBook paints the front and then each report's pages onto one A4 PDF, stamps a book-wide page
 * number on each, and adds the outline as bookmarks.
 */
#include "core/book/book.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/appidentity.h"
#include "core/fields/fields.h"
#include "core/homegroups.h"
#include "core/kit/modulereport.h"
#include "core/report/model/typeface.h"
#include "core/reportview.h"
#include "core/state/statedoc.h"

namespace kesto::book {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Entries with chapter -1 are mapped to this value, so they sort after the real chapters, which
// use indices 0 to 5.
constexpr int kStrayChapter = 1000;  // sorts after every chapter

// Lines per contents table: the paginator moves whole blocks, so the contents come in parts that
// each fit a page with room to spare.
constexpr int kContentsPerBlock = 12;

// Only NA gets its own word; any other verdict that reaches here is not Ok and reads as incomplete
// input.
QString verdictWord(kit::Verdict v) { return v == kit::Verdict::NA ? QStringLiteral("적용불가") : QStringLiteral("입력미완"); }

// The report of a record without a screen, or why there is none.
Entry recordEntry(const Suite& suite, const std::string& id, const Json& entry, const Json& common,
                  const kit::CalcContext& ctx, const QString& baseDir) {
    // The checks run in order and each returns with one reason: unknown id, a module that makes no
    // report, unreadable data, no calculation or report without a screen, and last the
    // calculation's own verdict.
    Entry e;
    e.id = id;
    e.rec = suite.record(id);
    // Without a record the raw id serves as the name, so the contents can still list the entry.
    e.name = e.rec ? q(e.rec->name) : q(id);
    e.place = placeOf(id);
    if (!e.rec) {
        e.why << QStringLiteral("이 프로그램에 없는 모듈입니다");
        return e;
    }
    const ModuleRecord& rec = *e.rec;
    // Tools, unmounted modules, and modules that are neither ready nor gated are refused here.
    if (rec.isTool() || !rec.mount || !(rec.ready() || rec.gated)) {
        e.why << QStringLiteral("계산서를 만드는 모듈이 아닙니다");
        return e;
    }
    if (!entry.is_object() || !entry.contains("data") || !entry["data"].is_object()) {
        e.why << QStringLiteral("입력값을 읽을 수 없습니다");
        return e;
    }
    const kit::CalcEntry* calc = kit::findCalculation(id);
    if (!calc || !kit::findReport(id)) {
        e.why << QStringLiteral("화면 없이 계산서를 만들지 못하는 모듈입니다. 모듈 화면에서 계산서를 따로 뽑으십시오");
        return e;
    }
    // The flat input is the common project fields with the record's own data laid over them, so a
    // module value wins over a common value with the same key.
    Json flat = state::pickCommon(common);
    for (const auto& [k, v] : entry["data"].items()) flat[k] = v;
    // A model path is resolved against baseDir into _model, and the model member stays as it was
    // written.
    if (!baseDir.isEmpty() && flat.contains("model") && flat["model"].is_string())
        flat["_model"] = QDir(baseDir).absoluteFilePath(q(flat["model"].get<std::string>())).toStdString();
    // The calculation is held in a shared_ptr so that the make closure below can share it; a built
    // report then needs no second calculation.
    auto c = std::make_shared<const kit::Calculation>(kit::calculate(calc->run, flat, ctx));
    if (c->verdict != kit::Verdict::Ok) {
        // As `kesto report` words it: no result yet, or a result the checks refuse.
        e.why << verdictWord(c->verdict) + QStringLiteral(" · ") +
                     (c->result.is_null() ? QStringLiteral("입력을 완성한 뒤 계산서를 만들 수 있습니다")
                                          : QStringLiteral("확인 사항을 먼저 해결하세요. 계산서를 만들 수 없습니다"));
        // Each blocking warning follows as its own reason line after the verdict line.
        for (const kit::Warning& w : c->blocking) e.why << q(w.message);
        return e;
    }
    const ModuleRecord* r = e.rec;
    // The closure captures the record pointer, the flat input and the shared calculation;
    // buildBook calls it later with a fresh ReportKit.
    e.make = [r, flat = std::move(flat), c](ReportKit& kit) { kit::buildReport(kit, *r, kit.projName(), flat, *c); };
    return e;
}

void sortEntries(std::vector<Entry>& entries) {
    // The sort is stable, so entries with equal chapter and rank keep the order they came in; for
    // modules in no group, which all share rank 1,000,000, that is the project's order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int ca = a.place.chapter < 0 ? kStrayChapter : a.place.chapter;
        const int cb = b.place.chapter < 0 ? kStrayChapter : b.place.chapter;
        // For example, chapter 4 with rank 12 comes before chapter 4 with rank 30, and both come
        // before any entry from chapter -1.
        return ca != cb ? ca < cb : a.place.rank < b.place.rank;
    });
}

// A brief value as the brief shows it: an option's label, a number without trailing zeros.
QString briefText(const fields::Field& f, const Json& v, const Json& st) {
    // An option matches by JSON equality or, when both are numbers, by equal double values; the
    // first match gives its label.
    for (const auto& o : fields::optionsOf(f, st))
        if (o.value == v || (o.value.is_number() && v.is_number() && o.value.get<double>() == v.get<double>()))
            return q(o.label);
    QString s;
    // Non-integer numbers print with up to 12 significant digits and no trailing zeros, so 2.50
    // shows as 2.5.
    if (v.is_string())
        s = q(v.get<std::string>());
    else if (v.is_number_integer())
        s = QString::number(v.get<long long>());
    else if (v.is_number())
        s = QString::number(v.get<double>(), 'g', 12);
    // The unit is added only when some text came out; booleans, arrays and objects give an empty
    // string.
    if (!s.isEmpty() && !f.unit.empty()) s += QStringLiteral(" ") + q(f.unit);
    return s;
}

// The filled brief fields, as the cover's 개요판.
std::vector<ReportKvRow> briefRows(const Json& common) {
    using namespace fields;
    std::vector<ReportKvRow> rows;
    // The field state is read once and decides for every field whether it is shown and which
    // options apply.
    const Json st = fldState(common);
    for (const Field& f : FIELDS()) {
        if (!shown(f, st)) continue;
        // An axis field holds one value per part under key@code. It gives one row that lists every
        // part with "-" for blanks, and only when at least one part is filled: with three parts
        // and one filled, the row reads like "-/12/-".
        if (f.axis) {
            QStringList parts, labels;
            bool any = false;
            for (const auto& p : PARTS()) {
                const Json v = fldValue(common, f.key + "@" + p.code);
                labels << q(p.label);
                parts << (blank(v) ? QStringLiteral("-") : briefText(f, v, st));
                any |= !blank(v);
            }
            if (any) rows.push_back({q(f.label), parts.join(QStringLiteral(" / ")), labels.join(QStringLiteral(" / "))});
            continue;
        }
        const Json v = fldValue(common, f.key);
        // Unfilled fields are left off the cover.
        if (blank(v)) continue;
        rows.push_back({q(f.label), briefText(f, v, st), {}});
    }
    return rows;
}

QString reportTitleOf(const ReportKit& kit, const QString& fallback) {
    const report::Report& m = kit.model();
    // The first Title block with text on the report's first page names it; otherwise the caller's
    // fallback is used.
    if (!m.pages.empty())
        for (const report::Block& b : m.pages.front().blocks)
            if (b.kind == report::Kind::Title && !b.title.empty()) return q(b.title);
    return fallback;
}

QString chapterTitle(const Chapter& c) { return q(c.no) + QStringLiteral(". ") + q(c.name); }

struct Layout {
    std::vector<ContentsLine> contents;
    std::vector<OutlineItem> outline;
};

// The contents and the outline for a front part of `frontPages` pages.
Layout layoutFor(Book& book, int frontPages) {
    Layout l;
    // Reports follow the front part directly, and first is a zero-based index into the whole book:
    // after a two-page front, a 3-page report gets 2 and the next one gets 5.
    int next = frontPages;
    for (BoundReport& r : book.reports) {
        r.first = next;
        next += r.kit->pageCount();
    }
    // Cover and contents are always the first two bookmarks, at pages 0 and 1.
    l.outline.push_back({"표지", 0, 0, true});
    l.outline.push_back({"목차", 1, 0, true});
    // Bound reports and left-out modules of one chapter, in book order.
    struct Item {
        const BoundReport* bound = nullptr;
        const Entry* left = nullptr;
        Place place;
    };
    std::vector<Item> items;
    for (const BoundReport& r : book.reports) items.push_back({&r, nullptr, r.place});
    for (const Entry& e : book.leftOut) items.push_back({nullptr, &e, e.place});
    // This is the same ordering as sortEntries, so bound reports and left-out modules interleave
    // by their place.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        const int ca = a.place.chapter < 0 ? kStrayChapter : a.place.chapter;
        const int cb = b.place.chapter < 0 ? kStrayChapter : b.place.chapter;
        return ca != cb ? ca < cb : a.place.rank < b.place.rank;
    });
    auto addChapter = [&](const QString& title, int chapter, const std::string& fixed) {
        // The pointers keep the sorted order, so a chapter lists its items in book order.
        std::vector<const Item*> mine;
        for (const Item& it : items)
            if (it.place.chapter == chapter) mine.push_back(&it);
        // The chapter's page is its first bound report's one-based page; it stays 0, a blank page
        // cell, when nothing in the chapter was bound.
        int firstPage = 0;
        for (const Item* it : mine)
            if (it->bound) {
                firstPage = it->bound->first + 1;
                break;
            }
        if (chapter == 0) firstPage = 1;  // the brief is on the cover
        l.contents.push_back({ContentsLine::Kind::Chapter, title, firstPage});
        // A chapter with fixed text is only described; items placed there are not listed, and it
        // gets no bookmark.
        if (!fixed.empty()) {
            l.contents.push_back({ContentsLine::Kind::Note,
                                  chapter == 0 ? QStringLiteral("개요판 · 사용프로그램: 표지")
                                               : q(fixed) + QStringLiteral(" · 이 책에 담기지 않음"),
                                  0});
            return;
        }
        if (mine.empty()) {
            l.contents.push_back({ContentsLine::Kind::Note, QStringLiteral("담긴 모듈 없음"), 0});
            return;
        }
        // Bookmark pages are zero-based and contents pages are one-based, hence the -1 here and
        // the +1 on the lines below.
        if (firstPage > 0) l.outline.push_back({title.toStdString(), firstPage - 1, 0, true});
        for (const Item* it : mine) {
            // A left-out module sits at its place in the chapter with its reasons joined after a
            // dash, and has no page.
            if (it->left) {
                l.contents.push_back({ContentsLine::Kind::LeftOut,
                                      it->left->name + QStringLiteral(" — 제외: ") + it->left->why.join(QStringLiteral(" · ")), 0});
                continue;
            }
            const BoundReport& r = *it->bound;
            QString title = r.title;
            if (r.kit->mode() == ReportMode::Summary) title += QStringLiteral(" (요약본)");
            l.contents.push_back({ContentsLine::Kind::Module, title, r.first + 1});
            l.outline.push_back({title.toStdString(), r.first, 1, false});
            const report::Report& m = r.kit->model();
            // Every H2 heading becomes a contents line and a level-2 bookmark for the page it is
            // on: with first 5 and the heading on report page 2, the contents show 8 and the
            // bookmark points to 7.
            for (int p = 0; p < m.pageCount(); ++p)
                for (const report::Block& b : m.pages[static_cast<std::size_t>(p)].blocks) {
                    if (b.kind != report::Kind::H2) continue;
                    const QString text = q(b.headingText());
                    l.contents.push_back({ContentsLine::Kind::Section, text, r.first + p + 1});
                    l.outline.push_back({text.toStdString(), r.first + p, 2, true});
                }
        }
    };
    const auto& chapters = bookChapters();
    for (std::size_t i = 0; i < chapters.size(); ++i)
        addChapter(chapterTitle(chapters[i]), static_cast<int>(i), chapters[i].fixed);
    // The undecided chapter is added only when some item has no chapter.
    if (std::any_of(items.begin(), items.end(), [](const Item& it) { return it.place.chapter < 0; }))
        addChapter(QStringLiteral("장 미정"), -1, {});
    // The appendix always closes the contents, with no page.
    l.contents.push_back({ContentsLine::Kind::Chapter, QStringLiteral("부록"), 0});
    l.contents.push_back({ContentsLine::Kind::Note, QStringLiteral("지반조사 · 도면 등 첨부 PDF · 이 책에 담기지 않음"), 0});
    return l;
}

QString contentsHtml(const std::vector<ContentsLine>& lines, std::size_t from, std::size_t to) {
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    for (std::size_t i = from; i < to; ++i) {
        const ContentsLine& c = lines[i];
        QString style, indent;
        switch (c.kind) {
        case ContentsLine::Kind::Chapter: style = QStringLiteral("font-size:13px;font-weight:bold"); break;
        case ContentsLine::Kind::Module:
            indent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
            style = QStringLiteral("font-size:12px;font-weight:bold");
            break;
        case ContentsLine::Kind::Section:
            indent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
            style = QStringLiteral("font-size:11px");
            break;
        case ContentsLine::Kind::LeftOut:
            indent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
            style = QStringLiteral("font-size:11px");
            break;
        case ContentsLine::Kind::Note:
            indent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
            style = QStringLiteral("font-size:11px;color:#555555");
            break;
        }
        // Every chapter line except the first gets extra space above it.
        const QString gap = c.kind == ContentsLine::Kind::Chapter && i > 0 ? QStringLiteral("padding-top:8px;") : QString();
        // Text is HTML-escaped so that names and reasons containing < or & print as written; a
        // page of 0 leaves its cell empty.
        html += QStringLiteral("<tr><td style=\"%1%2\">%3%4</td><td width=\"12%\" align=\"right\" style=\"%1%2\">%5</td></tr>")
                    .arg(gap, style, indent, c.text.toHtmlEscaped(), c.page > 0 ? QString::number(c.page) : QString());
    }
    return html + QStringLiteral("</table>");
}

// "n / N" at the centre of the footer, the place the report kit keeps free for a bound book; the
// report's own footer (mark, suite and module code) stays as it is.
void paintBookNumber(QPainter& p, int index, int total) {
    const QSizeF page = ReportKit::pageSizePx();
    const double h = 14;  // the footer line's height, as the report kit paints it
    // The number sits on the report's footer line, centred in a 120-pixel box at the middle of the
    // page.
    const double top = page.height() - report::mm(report::kFooterFromBottomMm) - h;
    QFont bold(QString::fromLatin1(report::kTypeface));
    bold.setPixelSize(10);
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.setPen(QColor("#111111"));
    // The index is zero-based, so the first page prints as 1 / N.
    p.drawText(QRectF(page.width() / 2 - 60, top, 120, h), Qt::AlignCenter, QStringLiteral("%1 / %2").arg(index + 1).arg(total));
    p.restore();
}

// Makes the front part as one ReportKit: a cover page, then a contents page whose tables each hold
// at most kContentsPerBlock lines, so 30 lines give blocks of 12, 12 and 6.
std::unique_ptr<ReportKit> makeFront(const Book& book, const BookOptions& opt, const std::vector<ContentsLine>& lines) {
    ReportInfo info;
    info.moduleName = QStringLiteral("구조계산서");
    info.version = QString::fromLatin1(app::kVersion);
    info.projName = opt.projName;
    auto kit = std::make_unique<ReportKit>(ReportMode::Full, info);
    std::vector<ReportKit::Block> cover;
    const QString proj = opt.projName.trimmed();
    cover.push_back(kit->titleBlock(QStringLiteral("구조계산서"), QStringLiteral("Structural Calculations"),
                                    proj.isEmpty() ? QStringLiteral("프로젝트") : proj));
    std::vector<ReportKvRow> brief = briefRows(opt.common);
    if (!brief.empty()) {
        cover.push_back(kit->H3(QStringLiteral("개요판")));
        cover.push_back(kit->kv(brief));
    }
    QStringList names;
    for (const BoundReport& r : book.reports) names << r.title;
    std::vector<ReportKvRow> about{
        {QStringLiteral("작성일"), ReportKit::today(), {}},
        {QStringLiteral("사용프로그램"), QStringLiteral("%1 %2").arg(QString::fromLatin1(app::kName), QString::fromLatin1(app::kVersion)), {}},
        {QStringLiteral("담긴 계산서"), QStringLiteral("%1편").arg(book.reports.size()), names.join(QStringLiteral(" · "))},
    };
    if (!book.leftOut.empty()) {
        QStringList left;
        for (const Entry& e : book.leftOut) left << e.name;
        about.push_back({QStringLiteral("제외"), QStringLiteral("%1개").arg(book.leftOut.size()),
                         left.join(QStringLiteral(" · ")) + QStringLiteral(" (사유는 목차)")});
    }
    cover.push_back(kit->H3(QStringLiteral("이 책")));
    cover.push_back(kit->kv(about));
    kit->page(std::move(cover));

    std::vector<ReportKit::Block> contents;
    contents.push_back(kit->html(QStringLiteral("<p style=\"font-size:20px;font-weight:bold\">목 차</p>")));
    for (std::size_t i = 0; i < lines.size(); i += kContentsPerBlock)
        contents.push_back(kit->html(contentsHtml(lines, i, std::min(lines.size(), i + kContentsPerBlock))));
    kit->page(std::move(contents));
    kit->setTail(kit->disclaimer(), QStringLiteral("%1 구조계산서 %2").arg(QString::fromLatin1(app::kName), QString::fromLatin1(app::kVersion)));
    // Finalized here so that buildBook can compare its page count with the length it was laid out
    // for.
    kit->finalize();
    return kit;
}

}  // namespace

const std::vector<Chapter>& bookChapters() {
    // The order of this list is the book's chapter order. The third member names the home groups
    // that fall into a chapter; the fourth, when set, describes content that is not bound from
    // modules.
    static const std::vector<Chapter> c{
        {"1", "설계개요", {}, "개요판 · 적용기준 · 재료 · 지반 · 사용프로그램"},
        {"2", "설계하중", {"Loads"}, {}},
        {"3", "구조해석", {}, "해석모델 · 하중 재하도 · 부재력도 · 변형도 (캡처로 채움)"},
        {"4", "부재설계", {"Primary Members · RC", "Primary Members · Steel & Composite", "Secondary Members"}, {}},
        {"5", "기초 및 접합부", {"Foundation", "Connections"}, {}},
        {"6", "검토 및 물량", {"Review & Quantities"}, {}},
    };
    return c;
}

Place placeOf(const std::string& id) {
    // rank counts modules over all groups in home order: when group A holds 3 ids, the second id
    // of group B gets rank 4.
    int rank = 0;
    for (const HomeGroup& g : MOD_GROUPS()) {
        for (const std::string& m : g.ids) {
            if (m == id) {
                const auto& cs = bookChapters();
                for (std::size_t c = 0; c < cs.size(); ++c)
                    if (std::find(cs[c].groups.begin(), cs[c].groups.end(), g.label) != cs[c].groups.end())
                        return {static_cast<int>(c), rank};
                // A module whose group no chapter names keeps its rank but goes to the undecided
                // chapter.
                return {-1, rank};
            }
            ++rank;
        }
    }
    return {-1, 1'000'000};  // no group: last, in the project's order (the sort is stable)
}

std::vector<Entry> planFromRecords(const Suite& suite, const Json& common, const Json& modules,
                                   const kit::CalcContext& ctx, const QString& baseDir) {
    std::vector<Entry> out;
    // A modules member that is not an object gives an empty plan.
    if (!modules.is_object()) return out;
    for (const auto& [id, entry] : modules.items()) out.push_back(recordEntry(suite, id, entry, common, ctx, baseDir));
    sortEntries(out);
    return out;
}

// A module with a live API that has been touched reports from its screen; every other module falls
// back to the record path with no base directory, so its model path is not resolved.
std::vector<Entry> planFromSuite(const Suite& suite, const Json& common, const kit::CalcContext& ctx) {
    std::vector<Entry> out;
    const Json mods = suite.projModsDoc();
    for (const auto& [id, entry] : mods.items()) {
        ModuleApi* api = suite.apiOf(id);
        const ModuleRecord* rec = suite.record(id);
        if (!api || !rec || !suite.touched(id)) {
            out.push_back(recordEntry(suite, id, entry, common, ctx, {}));
            continue;
        }
        Entry e;
        e.id = id;
        e.rec = rec;
        e.name = q(rec->name);
        e.place = placeOf(id);
        // The module's own check decides; when its message is empty, a general reason is used.
        const ReportCheck check = api->canReport();
        if (!check.ok)
            e.why << (check.msg.isEmpty() ? QStringLiteral("계산서를 만들 수 없습니다") : check.msg);
        else
            e.make = [api](ReportKit& kit) { api->renderReport(kit); };
        out.push_back(std::move(e));
    }
    sortEntries(out);
    return out;
}

int Book::pageCount() const {
    // Counts the front part, when it exists, plus every bound report.
    int n = front ? front->pageCount() : 0;
    for (const BoundReport& r : reports) n += r.kit->pageCount();
    return n;
}

std::unique_ptr<Book> buildBook(std::vector<Entry> entries, const BookOptions& opt, const Progress& progress) {
    auto book = std::make_unique<Book>();
    // total counts only entries where bound() holds; other entries go straight to leftOut without
    // a progress call.
    const int total = static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.bound(); }));
    int done = 0;
    for (Entry& e : entries) {
        if (!e.bound()) {
            book->leftOut.push_back(std::move(e));
            continue;
        }
        // A false return from progress cancels the whole build, and buildBook returns null.
        if (progress && !progress(done, total, e.name)) return nullptr;
        ++done;
        // The mode comes from the book default, then the choice for this module, and a noSummary
        // record always forces Full.
        ReportMode mode = opt.mode;
        if (auto it = opt.modes.find(e.id); it != opt.modes.end()) mode = it->second;
        if (e.rec && e.rec->noSummary) mode = ReportMode::Full;
        auto kit = std::make_unique<ReportKit>(mode, reportInfoOf(e.rec, opt.projName));
        // make may finalize the kit itself. Any exception becomes a reason, so one failing module
        // leaves only itself out of the book.
        try {
            e.make(*kit);
            if (!kit->finalized()) kit->finalize();
        } catch (const std::exception& ex) {
            e.why << QStringLiteral("계산서를 만들지 못했습니다: ") + QString::fromUtf8(ex.what());
        } catch (...) {
            e.why << QStringLiteral("계산서를 만들지 못했습니다");
        }
        // A report that built without error but has no pages is also left out.
        if (e.why.isEmpty() && kit->pageCount() == 0) e.why << QStringLiteral("계산서 쪽이 없습니다");
        if (!e.why.isEmpty()) {
            // The make function is dropped from left-out entries, so they no longer hold the
            // closure or the calculation it captured.
            e.make = nullptr;
            book->leftOut.push_back(std::move(e));
            continue;
        }
        BoundReport r;
        r.id = e.id;
        r.place = e.place;
        // Without a titled first page, the title is the module name followed by the word for a
        // calculation report.
        r.title = reportTitleOf(*kit, e.name + QStringLiteral(" 계산서"));
        r.kit = std::move(kit);
        book->reports.push_back(std::move(r));
    }
    if (progress && !progress(done, total, QStringLiteral("목차"))) return nullptr;
    // The contents give page numbers that depend on how long the contents are: lay them out until
    // the front part keeps its length.
    int frontPages = 2;
    // The front part starts at 2 pages, cover and one contents page. If the contents then need two
    // pages, the front becomes 3, every report shifts by one, and the next round lays out with 3.
    // After five rounds the last layout stands.
    for (int round = 0; round < 5; ++round) {
        Layout l = layoutFor(*book, frontPages);
        book->front = makeFront(*book, opt, l.contents);
        book->contents = std::move(l.contents);
        book->outline = std::move(l.outline);
        if (book->front->pageCount() == frontPages) break;
        frontPages = book->front->pageCount();
    }
    // The book numbers its pages itself; a report's own "n / N" would contradict it.
    book->front->setPageNumbers(false);
    for (BoundReport& r : book->reports) r.kit->setPageNumbers(false);
    return book;
}

bool writeBook(const Book& book, QIODevice& dev, QString* error, const Progress& progress) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // A book without a front part was never laid out, so nothing is painted.
    if (!book.front) return fail(QStringLiteral("계산서 쪽이 없습니다"));
    // The PDF is painted into memory first; the outline is added to the finished bytes, and dev
    // receives nothing until both have worked.
    QByteArray raw;
    {
        QBuffer buf(&raw);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        // With zero margins the painted page covers the whole sheet; the scale below maps the
        // 96-dpi layout onto this resolution.
        w.setResolution(300);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        w.setCreator(QString::fromLatin1(app::kName));
        const QString proj = book.front->projName().trimmed();
        w.setTitle((proj.isEmpty() ? QString() : proj + QStringLiteral(" ")) + QStringLiteral("구조계산서"));
        QPainter p;
        if (!p.begin(&w)) return fail(QStringLiteral("PDF를 시작할 수 없습니다"));
        // Pages are laid out in 96 dpi pixels, as ReportKit::paintTo paints one report.
        const QSizeF size = ReportKit::pageSizePx();
        // The scale fits the layout page to the device, taking the smaller of the width ratio and
        // the ratio of the device height to 297 mm in layout pixels.
        const double s = std::min(w.width() / size.width(), w.height() / report::mm(297));
        // Front pages come first and then each report's pages in book order, the same order that
        // layoutFor used to set each report's first page.
        std::vector<std::pair<const ReportKit*, int>> pages;
        for (int i = 0; i < book.front->pageCount(); ++i) pages.push_back({book.front.get(), i});
        for (const BoundReport& r : book.reports)
            for (int i = 0; i < r.kit->pageCount(); ++i) pages.push_back({r.kit.get(), i});
        const int total = static_cast<int>(pages.size());
        for (int i = 0; i < total; ++i) {
            if (progress && !progress(i, total, QStringLiteral("%1 / %2쪽").arg(i + 1).arg(total))) {
                // On cancel the painter is ended before the failure is returned.
                p.end();
                return fail(QStringLiteral("계산서 합본을 취소했습니다"));
            }
            // The first page exists once painting begins; each later page has to be added.
            if (i > 0 && !w.newPage()) return fail(QStringLiteral("PDF 쪽을 더할 수 없습니다"));
            p.save();
            p.scale(s, s);
            pages[static_cast<std::size_t>(i)].first->paintPage(p, pages[static_cast<std::size_t>(i)].second);
            paintBookNumber(p, i, total);
            p.restore();
        }
        if (!p.end()) return fail(QStringLiteral("PDF를 마치지 못했습니다"));
    }
    std::string why;
    // addOutline returns an empty string on failure and puts its reason in why.
    const std::string out = addOutline(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())), book.outline, &why);
    if (out.empty()) return fail(QStringLiteral("책갈피를 넣지 못했습니다: ") + q(why));
    // A short write counts as a failure and reports the device's own error text.
    if (dev.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()))
        return fail(dev.errorString());
    return true;
}

QStringList leftOutLines(const Book& book) {
    QStringList out;
    // One line for each left-out module: its name, its id and its reasons joined by a dot.
    for (const Entry& e : book.leftOut) out << e.name + QStringLiteral(" (") + q(e.id) + QStringLiteral("): ") + e.why.join(QStringLiteral(" · "));
    return out;
}

}  // namespace kesto::book
