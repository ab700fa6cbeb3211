#pragma once
// The calculation book: every module report of a project bound into one PDF. A cover made from the
// project brief, a contents page, then each module's own report (its pages and footers as the module
// made them) in the chapter order of the book outline, with page numbers running over the whole book
// and bookmarks per chapter, module and section. Modules that cannot report are left out, each with
// a line on the contents page saying why.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/book/pdfoutline.h"
#include "core/kit/calculation.h"
#include "core/report/reportkit.h"
#include "core/suite.h"

class QIODevice;

namespace kesto::book {

struct Chapter {
    std::string no;
    std::string name;
    std::vector<std::string> groups;  // home-screen groups it gathers
    std::string fixed;                // chapters filled from outside the program: what goes there
};
// The book's chapters in order, as the book outline shows them.
const std::vector<Chapter>& bookChapters();
// Where a module goes: its chapter's index and its place in the group table; chapter -1 for a module
// no chapter gathers (bound last, "장 미정").
struct Place {
    int chapter = -1;
    int rank = 0;
};
Place placeOf(const std::string& id);

// One module of the project on its way into the book.
struct Entry {
    std::string id;
    QString name;                      // the module's name (its id when this program does not know it)
    const ModuleRecord* rec = nullptr;
    Place place;
    QStringList why;                   // left out: the reasons, most important first
    std::function<void(ReportKit&)> make;  // bound: fills the kit with the report (it may throw)
    bool bound() const { return why.isEmpty() && static_cast<bool>(make); }
};

// The project's modules as a batch run binds them: each module's record (the nine common values
// overlaid by its data) through its calculation and its registered report, without a screen. A
// module's "model" file name is taken beside `baseDir`. Entries come in book order.
std::vector<Entry> planFromRecords(const Suite& suite, const Json& common, const Json& modules,
                                   const kit::CalcContext& ctx, const QString& baseDir = {});
// The current project on the desktop: a module the user changed on its screen reports through that
// screen (exactly the report it shows); every other module of the project through its record.
std::vector<Entry> planFromSuite(const Suite& suite, const Json& common, const kit::CalcContext& ctx);

struct BookOptions {
    QString projName;
    Json common = Json::object();  // the brief, for the cover
    ReportMode mode = ReportMode::Full;
    std::map<std::string, ReportMode> modes;  // per module; others take `mode`
};

struct ContentsLine {
    enum class Kind { Chapter, Module, Section, LeftOut, Note } kind = Kind::Chapter;
    QString text;
    int page = 0;  // 1-based book page; 0 when the line points nowhere
};

struct BoundReport {
    std::string id;
    Place place;
    QString title;  // the report's own title
    std::unique_ptr<ReportKit> kit;
    int first = 0;  // 0-based index of its first page in the book
};

struct Book {
    std::unique_ptr<ReportKit> front;  // cover and contents
    std::vector<BoundReport> reports;
    std::vector<Entry> leftOut;        // in book order, with their reasons
    std::vector<ContentsLine> contents;
    std::vector<OutlineItem> outline;
    int pageCount() const;
};

// Asked before each step (a report made, a page painted); false stops the work.
using Progress = std::function<bool(int done, int total, const QString& what)>;

// Makes every report and lays the book out; null when `progress` stopped it. Entries whose report
// throws are left out like blocked ones.
std::unique_ptr<Book> buildBook(std::vector<Entry> entries, const BookOptions& opt, const Progress& progress = {});

// The book as one A4 PDF with its outline. False with a reason when it cannot be written or
// `progress` stopped it; `dev` then holds nothing.
bool writeBook(const Book& book, QIODevice& dev, QString* error = nullptr, const Progress& progress = {});

// The lines a batch run prints for the modules left out: "<name>: <reason>".
QStringList leftOutLines(const Book& book);

}  // namespace kesto::book
