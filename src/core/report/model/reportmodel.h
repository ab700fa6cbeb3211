#pragma once
// The calculation report as plain data: pages of blocks with the heights the renderer measured. The
// paginator works on this alone, so its rules are tested without a window and a batch run paginates
// exactly like the screen.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kesto::report {

// Layout unit: CSS pixels at 96 dpi, the unit the renderer measures in.
inline constexpr double kPxPerMm = 3.78;
inline constexpr double mm(double v) { return v * kPxPerMm; }

// Page geometry shared by the paginator and every painter (A4 width, printed 295 mm tall so a
// rounding printer never spills a blank sheet).
inline constexpr double kPageWidthMm = 210;
inline constexpr double kPageHeightMm = 295;
inline constexpr double kPadTopMm = 9;
inline constexpr double kPadSideMm = 11;
inline constexpr double kPadBottomMm = 12;
inline constexpr double kHeaderStripMm = 3;   // the invisible spacer above the body
inline constexpr double kFooterFromBottomMm = 5;
inline constexpr double kBodyTopMm = kPadTopMm + kHeaderStripMm;
inline constexpr double kBodyWidthMm = kPageWidthMm - 2 * kPadSideMm;

// Paginator constants.
inline constexpr double kBodyLimitMm = 274;
inline constexpr double kSlackMm = 3;
inline constexpr double kAimMm = kBodyLimitMm - kSlackMm;
inline constexpr double kWidowMm = 20;
inline constexpr double kSmallMm = 15;
inline constexpr double kPagePackPx = 26;
inline constexpr double kGroupPackPx = 4;
inline constexpr double kItemPackPx = 2;
inline constexpr double kSectionGapPx = 12;  // above a section heading that does not open its page

enum class Kind {
    Title,    // cover title block; its subtitle line takes " · 요약본"
    H2,       // section heading
    H3,       // sub-heading
    Cont,     // "<title> (계속)" that opens a continuation page
    Kv,       // key–value table
    Table,
    Figure,   // SVG text
    Note,
    Html,     // rich text a module composes itself
    Steps,    // appendix step block
};

struct KvRow {
    std::string key, value, note;
};

struct StepItem {
    bool heading = false;  // a section heading inside the block; otherwise a step row
    std::string label, expr, result;
    std::uint64_t id = 0;
    double height = 0;  // measured
};

struct Block {
    Kind kind = Kind::Note;
    std::uint64_t id = 0;  // stable identity for the renderer's caches

    // Title: title, sub (English title), subtitle, ref (standard badge).
    // H2/H3: title as shown without its number, ref small at the right; H2 number "01", "02-1" or "".
    // Cont: title is the continued title; shown with " (계속)".
    std::string title, sub, subtitle, ref, number;
    bool numbered = false;  // H2: number given (in document order, when its page is added)
    std::string text;   // Note, Html; Figure: caption
    std::string svg;    // Figure
    std::vector<KvRow> rows;
    std::vector<std::vector<std::string>> cells;  // Table; the first row is the header
    std::vector<StepItem> items;                  // Steps
    bool dense = false;                           // Steps: appendix type

    // Measured by the renderer. For Steps, height is chromeTop + items + chromeBottom.
    double height = 0;
    double gapAbove = 0;  // space above the block unless it opens the page
    double chromeTop = 0, chromeBottom = 0;

    bool isHeading() const { return kind == Kind::H2 || kind == Kind::H3 || kind == Kind::Cont; }
    // The heading's text as printed: number, a space and the title.
    std::string headingText() const;
    void sumItems();
};

struct Page {
    Page() = default;
    // Moving never throws here (a deque's move may allocate, and would otherwise make a growing page
    // list copy every page, the long stream included, each time it grows).
    Page(Page&&) noexcept = default;
    Page& operator=(Page&&) noexcept = default;
    Page(const Page&) = default;
    Page& operator=(const Page&) = default;

    // A deque: the paginator cuts a long stream from the front page by page, in linear time.
    std::deque<Block> blocks;
    bool continuation = false;
    std::string contTitle;  // the section title a continuation page continues
    bool appendix = false;  // holds an appendix step block; set by numbering
    int number = 0;         // 1-based; set by numbering
};

struct Report {
    std::vector<Page> pages;
    std::uint64_t nextId = 1;
    std::uint64_t newId() { return nextId++; }
    int pageCount() const { return static_cast<int>(pages.size()); }
};

// Running section numbers: "01", "02" …, "02-1" for a title "2-1. …", and none for "부록 …".
class SectionCounter {
public:
    struct Heading {
        std::string number;
        std::string title;
    };
    Heading next(const std::string& title);

private:
    int m_n = 0;
};

}  // namespace kesto::report
