/*
 * Keeps a process-wide map from module id to report function and turns a module's ReportParts into
 * laid-out pages. buildReport looks the entry up by the record's id and calls its build function
 * with the flat record and calculation. It then hands the parts to assembleReport, which fills
 * empty title fields from the ModuleRecord and builds the cover. The remaining pages and the
 * appendix follow, and then the tail is set and the kit finalized. afterLayout runs only after
 * that first finalize, and a true return from it triggers a second one.
 */
#include "core/kit/modulereport.h"

#include <algorithm>
#include <map>

#include "core/appidentity.h"
#include "core/report/model/symbols.h"
#include "core/suite.h"

namespace kesto::kit {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::map<std::string, ReportEntry>& registry() {
    // A function-local static, constructed on the first call to registry.
    static std::map<std::string, ReportEntry> r;
    return r;
}

QString keyFiguresHtml(const std::vector<KeyFigure>& figs) {
    if (figs.empty()) return {};
    auto esc = [](const QString& s) { return QString::fromStdString(report::escapeHtml(s.toStdString())); };
    // Small figures share one row: four take a quarter each, more share the width evenly.
    const int smallPct = figs.size() > 6 ? static_cast<int>(100 / (figs.size() - 2)) : 25;
    auto cell = [&](const KeyFigure& f, bool large) {
        // A failing figure's value is drawn red, others near-black.
        const QString colour = f.fail ? QStringLiteral("#b91c1c") : QStringLiteral("#111111");
        return QStringLiteral("<td width=\"%1%\" style=\"border:1px solid #a1a1aa;padding:6px\">"
                              "<span style=\"font-size:10px;color:#52525b\">%2</span><br/>"
                              "<span style=\"font-size:%3px;font-weight:bold;color:%4\">%5</span><br/>"
                              "<span style=\"font-size:10px;color:#52525b\">%6</span></td>")
            .arg(large ? 50 : smallPct)
            .arg(esc(f.label))
            .arg(large ? 20 : 13)
            .arg(colour, esc(f.value), esc(f.sub));
    };
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"4\" cellpadding=\"0\"><tr>");
    // The first two figures go in their own row at 50% each with larger text.
    for (std::size_t i = 0; i < std::min<std::size_t>(2, figs.size()); ++i) html += cell(figs[i], true);
    html += QStringLiteral("</tr></table>");
    if (figs.size() > 2) {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"4\" cellpadding=\"0\"><tr>");
        for (std::size_t i = 2; i < figs.size(); ++i) html += cell(figs[i], false);
        html += QStringLiteral("</tr></table>");
    }
    return html;
}

}  // namespace

void addReport(ReportEntry entry) {
    // Entries without an id or a build function are ignored; a repeated id overwrites the stored
    // entry.
    if (entry.id.empty() || !entry.build) return;
    registry()[entry.id] = std::move(entry);
}

const ReportEntry* findReport(const std::string& id) {
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : &it->second;
}

QStringList noteLines(const std::vector<Warning>& notes) {
    QStringList out;
    for (const auto& n : notes) out << q(n.message);
    return out;
}

void assembleReport(ReportKit& kit, const ModuleRecord& rec, const QString& projName, ReportParts parts) {
    ReportTitle& t = parts.title;
    if (t.title.isEmpty()) t.title = q(rec.name) + QStringLiteral(" 계산서");
    // The English title prefers nameHead over nameEn and is upper-cased when the title block is
    // made.
    if (t.titleEn.isEmpty()) t.titleEn = q(rec.nameHead.empty() ? rec.nameEn : rec.nameHead);
    if (t.subtitle.isEmpty()) t.subtitle = q(rec.subtitle);
    if (t.standard.isEmpty()) t.standard = q(rec.code);

    std::vector<ReportKit::Block> cover;
    cover.push_back(kit.titleBlock(t.title, t.titleEn.toUpper(), t.subtitle, t.standard));
    std::vector<ReportKvRow> head;
    // The project row appears only for a non-blank name, trimmed, and the module's scope rows
    // follow it.
    if (!projName.trimmed().isEmpty()) head.push_back({QStringLiteral("프로젝트"), projName.trimmed(), {}});
    for (const auto& r : t.scope) head.push_back(r);
    if (!head.empty()) cover.push_back(kit.kv(head));
    const QString figs = keyFiguresHtml(parts.keyFigures);
    if (!figs.isEmpty()) cover.push_back(kit.html(figs));
    if (!parts.notes.isEmpty()) {
        QStringList lines;
        for (const auto& n : parts.notes) lines << QStringLiteral("· ") + n;
        cover.push_back(kit.note(QStringLiteral("주의\n") + lines.join(u'\n')));
    }
    auto& pages = parts.pages;
    // The first page's blocks join the cover and that page is removed, so the loop below does not
    // lay it out twice.
    if (!pages.empty()) {
        for (auto& b : pages.front()) cover.push_back(std::move(b));
        pages.erase(pages.begin());
    }
    kit.page(std::move(cover));
    for (auto& p : pages) kit.page(std::move(p));
    if (!parts.appendix.empty()) {
        std::vector<ReportKit::Block> last;
        last.push_back(kit.H2(QStringLiteral("부록 A. 산출 근거")));
        // Every appendix block becomes one steps block, all on a single final page under the
        // appendix heading.
        for (const AppendixBlock& b : parts.appendix) {
            std::vector<ReportStep> steps;
            for (const AppendixItem& it : b) steps.push_back({it.heading, q(it.label), q(it.expr), q(it.result)});
            last.push_back(kit.steps(steps, true));
        }
        kit.page(std::move(last));
    }
    // An explicit closingName wins, then the record's nameHead, then its name.
    const QString name = !parts.closingName.isEmpty() ? parts.closingName : q(rec.nameHead.empty() ? rec.name : rec.nameHead);
    kit.setTail(kit.disclaimer(), QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(app::kName), name, q(rec.version)));
    kit.finalize();
    // afterLayout sees the finalized kit, and the kit is laid out again only when it returns true.
    if (parts.afterLayout && parts.afterLayout(kit)) kit.finalize();
}

bool buildReport(ReportKit& kit, const ModuleRecord& rec, const QString& projName, const Json& flat,
                 const Calculation& calc) {
    const ReportEntry* e = findReport(rec.id);
    // Without a registered entry nothing is built and `kit` is left untouched.
    if (!e) return false;
    assembleReport(kit, rec, projName, e->build(kit, flat, calc));
    return true;
}

}  // namespace kesto::kit
