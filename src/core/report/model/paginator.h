#pragma once
// Splits overflowing pages and packs sparse ones, over the heights the renderer measured.
#include <functional>
#include <string>

#include "core/report/model/reportmodel.h"

namespace kesto::report {

// Gives a block the paginator made (a "(계속)" heading) its measured height and gap.
using Measure = std::function<void(Block&)>;

struct PaginateOptions {
    bool summary = false;
    std::string summaryRe = "최종";  // section titles kept in the summary report
};

// The whole run at finalize: summary filter, reflow, overflow pass, packing pass, numbering.
void paginate(Report& r, const PaginateOptions& opt, const Measure& measure);

// The steps one by one, for tests and for the renderer's re-runs.
void summaryFilter(Report& r, const std::string& summaryRe);
void reflow(Report& r);
void overflowPass(Report& r, const Measure& measure);
void packingPass(Report& r, bool summary);
void numberPages(Report& r);

// Top and bottom of each body element, in px from the page top.
struct PageLayout {
    std::vector<double> top, bottom;
    double end = 0;  // bottom of the last element, or the body top when the page is empty
};
PageLayout layoutPage(const Page& p);

// Whether the joined section headings match the pattern; an unusable pattern is taken as plain text.
bool summaryMatch(const std::string& headings, const std::string& pattern);

inline constexpr const char* kSummaryMark = " · 요약본";
inline constexpr const char* kContinued = " (계속)";

}  // namespace kesto::report
