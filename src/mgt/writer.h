#pragma once
// Writing MGT text. The analysis program reads imported text in the Korean legacy code page and its
// parser rejects non-ASCII characters and extra commas where it parses, so everything this writer
// emits is printable ASCII joined by LF, whatever it is given.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::mgt {

// Printable ASCII only: other characters removed (tab, CR and LF first become blanks), commas
// replaced by blanks, runs of blanks collapsed, ends trimmed; then cut to maxLength characters.
// Used for names and descriptions, where a comma would give the program one field too many.
std::string asciiName(std::string_view text, size_t maxLength = std::string::npos);

bool isPureAscii(std::string_view text);

// Fixed decimals up to maxDecimals with trailing zeros dropped ("1.25", "3", "-0.0004"); never "-0".
// Nothing for NaN or infinity: the caller decides, since writing 0 there would be a wrong number.
std::optional<std::string> formatNumber(double value, int maxDecimals);
// A length computed in millimetres, written in metres with at most four decimals.
std::optional<std::string> metresFromMm(double mm);

class Writer {
public:
    enum class Lead {
        Indent,  // three blanks, then the fields
        Right5,  // the first field right-aligned in a width of 5
    };

    // "; " and the text, reduced to printable ASCII (commas kept; a comment is not parsed).
    void comment(std::string_view text);
    // A line that is already ASCII, such as the state line; any other byte is dropped.
    void line(std::string_view text);
    void blank();
    // "*UNIT    ; Unit System", its column comment and "   KN   , M, KCAL, C", then a blank line.
    void unitBlock();
    // The MGTX solver-type block and a blank line.
    void solverTypeBlock();
    // "*KEYWORD    ; Title" and one "; " line per field-name comment.
    void header(std::string_view keyword, std::string_view title, const std::vector<std::string>& fieldComments = {});
    // Fields joined by ", ". Commas and semicolons inside a field become blanks (either would end
    // the field or the line early in the program's parser); other characters as in asciiName, but
    // a field's own padding is kept. A leading "*" (a header) and a trailing backslash (a
    // continuation) are dropped.
    void data(const std::vector<std::string>& fields, Lead lead = Lead::Indent);
    void endData();

    const std::vector<std::string>& lines() const { return m_lines; }
    // Lines joined by LF, ending in LF.
    std::string text() const;

private:
    std::vector<std::string> m_lines;
};

// The MGTX variant of a written text: the solver-type block and a blank line before *UNIT (at the
// end of the leading comments when there is no *UNIT). A text that already has it is returned
// unchanged.
std::string toMgtx(std::string_view mgt);

// The name a delivered file is saved under: the project name reduced to A-Z, a-z, 0-9, "_" and
// "-" ("KESTO" when nothing remains), "_", the module word and the extension (".mgt").
std::string deliveryFileName(std::string_view projectName, std::string_view moduleWord, std::string_view extension);

}  // namespace kesto::mgt
