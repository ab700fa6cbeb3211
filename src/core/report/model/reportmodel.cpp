/*
 * Builds heading text, totals a step block's height, and hands out running section numbers.
 * SectionCounter::next shares one counter across calls, so titles must be fed in document order.
 * Appendix titles get no number and leave the counter unchanged.
 */
#include "core/report/model/reportmodel.h"

#include <cstdio>

namespace kesto::report {

std::string Block::headingText() const {
    return number.empty() ? title : number + " " + title;
}

void Block::sumItems() {
    double h = chromeTop + chromeBottom;
    for (const StepItem& it : items) h += it.height;
    height = h;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at pos; returns the count read.
std::size_t digits(const std::string& s, std::size_t pos, int* value) {
    std::size_t n = 0;
    long v = 0;
    while (pos + n < s.size() && isDigit(s[pos + n]) && n < 6) v = v * 10 + (s[pos + n++] - '0');
    if (value) *value = static_cast<int>(v);
    return n;
}

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

SectionCounter::Heading SectionCounter::next(const std::string& title) {
    if (title.rfind("부록", 0) == 0) return {"", title};
    int first = 0;
    std::size_t n = digits(title, 0, &first);
    if (n > 0) {
        // "2-1. 조합": a sub-section of the current section.
        if (n < title.size() && title[n] == '-') {
            int m = 0;
            std::size_t k = digits(title, n + 1, &m);
            std::size_t p = n + 1 + k;
            // "2-1. 조합" with m_n at 2 gives "02-1" and title "조합". It takes the running number,
            // not the written 2, and does not advance it.
            if (k > 0 && p + 1 < title.size() && title[p] == '.' && title[p + 1] == ' ')
                return {twoDigits(m_n) + "-" + std::to_string(m), title.substr(p + 2)};
        }
        // "3. 하중": the module's own number gives way to the running one.
        if (n + 1 < title.size() && title[n] == '.' && title[n + 1] == ' ')
            return {twoDigits(++m_n), title.substr(n + 2)};
    }
    // Titles without a ". " after their digits, like "3.하중", keep their whole text but still take
    // the next number.
    return {twoDigits(++m_n), title};
}

}  // namespace kesto::report
