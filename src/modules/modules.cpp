#include "modules/modules.h"

#include "core/suite.h"
#include "modules/wind/app/windmodule.h"
#include "modules/frost/app/frostmodule.h"
#include "modules/section/app/sectionmodule.h"
#include "modules/slab/app/slabmodule.h"
#include "modules/sync/app/syncmodule.h"

namespace kesto {

namespace {
// Cards announced on the home screen's groups before their modules exist; they never open.
ModuleRecord placeholder(const std::string& id) {
    ModuleRecord r = ModuleRecord::fromIdentity(id);
    r.status = ModuleStatus::Soon;
    r.version = "-";
    return r;
}
}  // namespace

void registerModules(Suite& suite) {
    // One line per module, in load order; a module appears here once its screen exists.
    suite.registerModule(wind::windRecord());      // 풍하중: wind loads on buildings
    suite.registerModule(frost::frostRecord());  // 동결심도: frost depth from the freezing index
    suite.registerModule(placeholder("snow"));     // 설하중: announced, not yet built
    suite.registerModule(placeholder("seismic"));  // 지진하중: announced, not yet built
    suite.registerModule(section::moduleRecord());  // 단면성능: KS steel section lookup tool
    suite.registerModule(slab::slabRecord());       // 슬래브: a storey's slab panels and their classes
    suite.registerModule(sync::syncRecord());       // Design+ to Gen: Design+ rebar into the model (tool)
}

}  // namespace kesto
