/*
 * Builds MGT text in a Writer that only appends to its list of lines. Each method reduces its
 * input to printable ASCII in its own way: comments keep their commas, data fields lose commas and
 * semicolons, and data lines are kept from reading as headers or continuations. text() joins the
 * lines with LF. Free helpers format numbers without locale commas or negative zero, insert the
 * MGTX solver-type block into finished text, and build a file name from a project name.
 */
#include "mgt/writer.h"

#include <cmath>
#include <cstdio>

#include "mgt/lexical.h"

namespace kesto::mgt {

namespace {

// Printable ASCII with white-space controls as blanks; everything else (bytes of multi-byte
// characters included) dropped.
std::string printable(std::string_view text, bool dataField) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        // Bytes outside 0x20..0x7E go, and that takes every byte of a multi-byte character with
        // them, so "풍하중 WX+" leaves " WX+".
        if (c < 0x20 || c > 0x7e) continue;
        // Semicolons become blanks only in data fields, where they would end the line early; names
        // keep them.
        if (c == ',' || (dataField && c == ';')) c = ' ';
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

std::string asciiName(std::string_view text, size_t maxLength) {
    std::string p = printable(text, false);
    std::string out;
    out.reserve(p.size());
    for (char c : p) {
        // Skips a blank at the start and any blank after another, so "A  ,  B" (the comma already
        // a blank) becomes "A B".
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Cutting can leave a blank at the new end: "abc def ghi" cut to 8 gives "abc def " before the
    // trim yields "abc def".
    if (out.size() > maxLength) {
        out.resize(maxLength);
        while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    return out;
}

bool isPureAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 0x7f) return false;
    return true;
}

std::optional<std::string> formatNumber(double value, int maxDecimals) {
    if (!std::isfinite(value)) return std::nullopt;
    // Decimals are clamped to 0..12; at 12 decimals the largest finite double (309 integer digits)
    // still fits the 400-byte buffer.
    if (maxDecimals < 0) maxDecimals = 0;
    if (maxDecimals > 12) maxDecimals = 12;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, value);
    std::string s(buf);
    // snprintf follows LC_NUMERIC; the program may run under a locale with a decimal comma.
    for (char& c : s)
        if (c == ',') c = '.';
    // Zeros are stripped only after a point, so 100 at 0 decimals stays "100".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value prints as "-0.0000", and stripping turns that into "-0"; it is written
    // as "0".
    if (s == "-0") s = "0";
    return s;
}

// Example: 1234.56 mm is 1.23456 m, written with four decimals as "1.2346".
std::optional<std::string> metresFromMm(double mm) { return formatNumber(mm / 1000.0, 4); }

void Writer::comment(std::string_view text) {
    // A comment keeps its commas: only data fields are split by the program.
    std::string t;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        if (c < 0x20 || c > 0x7e) continue;
        t += static_cast<char>(c);
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
    m_lines.push_back(t.empty() ? std::string(";") : "; " + t);
}

void Writer::line(std::string_view text) {
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') c = ' ';
        if (c < 0x20 || c > 0x7e) continue;
        out += static_cast<char>(c);
    }
    // Unlike comment, CR and LF are dropped rather than blanked and commas stay, so the caller
    // owns the field layout.
    m_lines.push_back(std::move(out));
}

void Writer::blank() { m_lines.emplace_back(); }

void Writer::unitBlock() {
    m_lines.emplace_back("*UNIT    ; Unit System");
    m_lines.emplace_back("; FORCE, LENGTH, HEAT, TEMPER");
    m_lines.emplace_back("   KN   , M, KCAL, C");
    m_lines.emplace_back();
}

void Writer::solverTypeBlock() {
    m_lines.emplace_back("*PRODUCT-SOLVER-TYPE");
    m_lines.emplace_back("   NX-FES");
    m_lines.emplace_back();
}

void Writer::header(std::string_view keyword, std::string_view title, const std::vector<std::string>& fieldComments) {
    m_lines.push_back(asciiName(keyword) + "    ; " + asciiName(title));
    for (const std::string& c : fieldComments) comment(c);
}

void Writer::data(const std::vector<std::string>& fields, Lead lead) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string f = printable(fields[i], true);
        if (i == 0) {
            // A data line whose first character is "*" would read as a block header.
            size_t star = f.find_first_not_of(' ');
            // Every leading "*" after the padding is removed: " **A" becomes " A".
            while (star != std::string::npos && f[star] == '*') {
                f.erase(star, 1);
                star = f.find_first_not_of(' ');
            }
            // Right5 pads the first field to five characters ("7" gives "    7"); a field of five
            // or more, such as "123456", is written unpadded.
            if (lead == Lead::Indent) out = "   " + f;
            else out = (f.size() < 5 ? std::string(5 - f.size(), ' ') : std::string()) + f;
        } else {
            out += ", " + f;
        }
    }
    if (fields.empty()) out = "   ";
    // A backslash at the end would join the next line to this record.
    size_t end = out.find_last_not_of(' ');
    while (end != std::string::npos && out[end] == '\\') {
        out.erase(end);
        end = out.find_last_not_of(' ');
    }
    m_lines.push_back(std::move(out));
}

void Writer::endData() { m_lines.emplace_back("*ENDDATA"); }

std::string Writer::text() const {
    std::string out;
    for (const std::string& l : m_lines) {
        out += l;
        out += '\n';
    }
    return out;
}

std::string toMgtx(std::string_view mgt) {
    // Walks the text line by line, remembering where the first *UNIT header starts and where the
    // run of leading comment lines ends; a header with *PRODUCT-SOLVER-TYPE returns the text
    // untouched.
    size_t pos = 0;
    size_t insertAt = std::string_view::npos;
    size_t afterComments = 0;
    bool inLead = true;
    while (pos < mgt.size()) {
        size_t lf = mgt.find('\n', pos);
        size_t end = lf == std::string_view::npos ? mgt.size() : lf;
        std::string_view l = mgt.substr(pos, end - pos);
        size_t next = lf == std::string_view::npos ? mgt.size() : lf + 1;
        LineKind k = classify(l);
        if (k == LineKind::Header) {
            std::string kw = keyword(l);
            if (kw == "*PRODUCT-SOLVER-TYPE") return std::string(mgt);
            if (kw == "*UNIT" && insertAt == std::string_view::npos) insertAt = pos;
        }
        if (inLead && k == LineKind::Comment) afterComments = next;
        if (k != LineKind::Comment) inLead = false;
        pos = next;
    }
    // Without *UNIT the block goes after the leading comments, or at the very start when there are
    // none.
    if (insertAt == std::string_view::npos) insertAt = afterComments;
    std::string out(mgt.substr(0, insertAt));
    // A preceding line without LF gets one, so the inserted header starts a line of its own.
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += "*PRODUCT-SOLVER-TYPE\n   NX-FES\n\n";
    out += mgt.substr(insertAt);
    return out;
}

std::string deliveryFileName(std::string_view projectName, std::string_view moduleWord, std::string_view extension) {
    std::string base;
    for (char c : projectName)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') base += c;
    if (base.empty()) base = "KESTO";
    std::string ext(extension);
    if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
    return base + "_" + std::string(moduleWord) + ext;
}

}  // namespace kesto::mgt
