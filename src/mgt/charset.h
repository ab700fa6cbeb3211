#pragma once
// Turning a file's bytes into UTF-8 text. Files exported by the analysis program are in the Korean
// legacy code page (CP949); a file saved by another editor may be UTF-8. Numbers and keywords are
// ASCII in every case, so even the last resort keeps every value and garbles only names.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kesto::mgt {

// U+FFFD in UTF-8: what an undecodable character becomes.
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

enum class Encoding { Cp949, Utf8, Latin1 };
const char* encodingName(Encoding e);

struct Decoded {
    std::string text;  // UTF-8
    Encoding encoding = Encoding::Latin1;
    // Characters that could not be decoded and stand as U+FFFD in the text, and the byte offset of
    // the first of them in the input (npos when there is none).
    size_t replaced = 0;
    size_t firstReplaced = std::string_view::npos;
};

// Character by character: one undecodable character (a user-defined-area pair, a lead byte cut off
// at the end) becomes U+FFFD and the rest of the file is still read. A leading UTF-8 byte-order
// mark means UTF-8 and is dropped: read as CP949 it would turn into a Hanja character in front of
// the first header. Otherwise CP949 when it decodes everything; else UTF-8 when that does; else
// whichever of the two replaces fewer characters (CP949 on a tie). Without a CP949 decoder on the
// system: UTF-8 when valid, else byte by byte as Latin-1. Line feeds, commas and semicolons are
// never consumed by a replacement, so lines and fields stay where they were.
Decoded decode(std::string_view bytes);

bool validUtf8(std::string_view bytes);

// UTF-8 text in the legacy code page, for a file the analysis program reads back (its own files
// are CP949). Nothing when a character has no CP949 form, the text is not UTF-8 or the system has
// no converter; the caller then leaves that text out and says so.
std::optional<std::string> encodeCp949(std::string_view utf8);
std::string latin1ToUtf8(std::string_view bytes);

}  // namespace kesto::mgt
