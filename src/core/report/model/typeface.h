#pragma once
// The program's one typeface, embedded from Debian's fonts-nanum: screens, reports, figures and PNG
// exports look the same on every machine. NanumBarunGothic rather than NanumGothic: with NanumGothic
// the text of Qt's PDFs loses every word space ("풍하중산정"), and engineers search and copy from the
// reports they submit.
namespace kesto::report {

inline constexpr const char* kTypeface = "NanumBarunGothic";

}  // namespace kesto::report
