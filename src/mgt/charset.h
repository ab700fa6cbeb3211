#pragma once
// Turning a file's bytes into UTF-8 text. Files exported by the analysis program are in the Korean
// legacy code page (CP949); a file saved by another editor may be UTF-8. Numbers and keywords are
// ASCII in every case, so even the last resort keeps every value and garbles only names.
#include <string>
#include <string_view>

namespace kesto::mgt {

enum class Encoding { Cp949, Utf8, Latin1 };
const char* encodingName(Encoding e);

struct Decoded {
    std::string text;  // UTF-8
    Encoding encoding = Encoding::Latin1;
};

// CP949 when the bytes are valid CP949 (and the system has the decoder); else UTF-8 when they are
// valid UTF-8; else byte by byte as Latin-1. A leading UTF-8 byte-order mark means UTF-8 and is
// dropped: read as CP949 it would turn into a Hanja character in front of the first header.
Decoded decode(std::string_view bytes);

bool validUtf8(std::string_view bytes);
std::string latin1ToUtf8(std::string_view bytes);

}  // namespace kesto::mgt
