#pragma once
// Which panels go to the Design+ file: over all storeys, for each class (per storey with
// storey-scoped names) the passing designed panel with the largest ratio, ordered by storey (top
// first) and class; and the notice that reports the export. Pure.
#include <string>
#include <vector>

#include "modules/slab/dpb/slabdpb.h"
#include "modules/slab/prep/slabcalc.h"

namespace kesto::slab {

std::vector<DpbPanel> dpbPanels(const Json& S, const SlabModel& m, CheckCache& cache);

struct DpbNotice {
    std::string text;
    bool warning = false;
};
DpbNotice dpbNotice(const DpbBuild& b, const std::vector<DpbPanel>& panels, SetScope scope);

}  // namespace kesto::slab
