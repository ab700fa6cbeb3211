#pragma once
// The lexical form of MGT text shared by every reader and writer: what a line is, where a block's
// keyword ends, how a data line splits into fields, and when a field is a number.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::mgt {

enum class LineKind { Empty, Comment, Header, Data };

// Blanks are spaces and tabs; a stray carriage return counts as one so that a CR LF file read
// line by line classifies like an LF file.
bool isBlank(char c);
std::string_view trimView(std::string_view s);
std::string trim(std::string_view s);
std::string upper(std::string_view s);

LineKind classify(std::string_view line);

// For a header line: "*" and the text up to the first blank, ";" or ",", in upper case
// ("*UNIT", "*USE-STLD"). Empty for any other line.
std::string keyword(std::string_view line);
// The comma-separated arguments a header line carries after its keyword, before any ";"
// ("*USE-STLD, DL" gives {"DL"}).
std::vector<std::string> headerArgs(std::string_view line);

// The part of a data line before its ";" remark.
std::string_view dataPart(std::string_view line);
// A data line's fields: cut at ";", split at ",", each trimmed. An empty line gives no fields.
std::vector<std::string> splitFields(std::string_view line);

// A field counts as a number only when the whole trimmed field is one: optional sign, digits with
// an optional decimal part or a decimal part alone, optional exponent. "2F", "1,5", "0x10", "inf"
// and "" are not numbers.
bool isNumber(std::string_view field);
// The value of such a field; nothing for text or for a number too large for a double.
std::optional<double> number(std::string_view field);
// A field that is a number whose value is a whole number from 0 to 2^31 - 1 ("12", "12.0"); a
// fraction is never rounded into an id.
std::optional<long> integerId(std::string_view field);

}  // namespace kesto::mgt
