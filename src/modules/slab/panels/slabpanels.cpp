#include "modules/slab/panels/slabpanels.h"

namespace kesto::slab {

const char* toString(SegKind k) {
    switch (k) {
        case SegKind::beam: return "beam";
        case SegKind::wall: return "wall";
        case SegKind::edge: return "edge";
    }
    return "edge";
}

}  // namespace kesto::slab
