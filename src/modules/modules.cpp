#include "modules/modules.h"

#include "core/suite.h"
#include "modules/wind/app/windmodule.h"
#include "modules/frost/app/frostmodule.h"
#include "modules/section/app/sectionmodule.h"
#include "modules/calc/app/calcmodule.h"
#include "modules/rebar/app/rebarmodule.h"
#include "modules/devlen/app/devlenmodule.h"
#include "modules/floor/app/floormodule.h"
#include "modules/slab/app/slabmodule.h"
#include "modules/column/app/columnmodule.h"
#include "modules/steel/app/steelmodule.h"
#include "modules/foot/app/footmodule.h"
#include "modules/punch/app/punchmodule.h"
#include "modules/corbel/app/corbelmodule.h"
#include "modules/deck/app/deckmodule.h"
#include "modules/opening/app/openingmodule.h"
#include "modules/buoyancy/app/buoymodule.h"
#include "modules/sync/app/syncmodule.h"
#include "modules/beam/app/beammodule.h"
#include "modules/baseplate/app/basemodule.h"
#include "modules/embed/app/embedmodule.h"
#include "modules/crane/app/cranemodule.h"
#include "modules/composite/app/compmodule.h"
#include "modules/purlin/app/purlinmodule.h"
#include "modules/cm/app/scalemodule.h"
#include "modules/bolt/app/boltmodule.h"
#include "modules/survey/app/surveymodule.h"
#include "modules/rating/app/ratemodule.h"
#include "modules/wall/app/wallmodule.h"
#include "modules/stair/app/stairmodule.h"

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
    suite.registerModule(calc::calcRecord());       // 계산기: keypad calculator with material unit weights
    suite.registerModule(slab::slabRecord());       // 슬래브: a storey's slab panels and their classes
    suite.registerModule(floor::moduleRecord());    // 수직하중: floor load areas written to the model
    suite.registerModule(rebar::rebarRecord());     // 배근표: slab and beam strength tables
    suite.registerModule(devlen::moduleRecord());   // 정착길이: development and splice lengths tool
    suite.registerModule(column::columnRecord());   // 기둥: every column of the model, named and standardised
    suite.registerModule(steel::steelRecord());     // 철골 설계: steel members checked and lightened
    suite.registerModule(foot::footRecord());       // 기초: isolated, combined and pile footings
    suite.registerModule(punch::punchRecord());     // 뚫림전단: one column–slab or column–footing joint
    suite.registerModule(sync::syncRecord());       // Design+ to Gen: Design+ rebar into the model (tool)
    suite.registerModule(beam::beamRecord());       // 보: every beam of the model, sized, named and standardised
    suite.registerModule(baseplate::baseRecord());  // 베이스플레이트: column base plate and anchor bolts
    suite.registerModule(embed::embedRecord());     // 임베디드 플레이트: plate cast into a concrete face
    suite.registerModule(crane::craneRecord());     // 크레인 주행보: crane runway girder under a moving wheel train
    suite.registerModule(comp::compRecord());       // 합성보: composite and encased steel beams
    suite.registerModule(corbel::corbelRecord());   // 브라켓: one corbel by shear friction and the bracket rules
    suite.registerModule(deck::deckRecord());       // 데크 슬래브: a slab on a steel deck, construction and service
    suite.registerModule(opening::openingRecord()); // 개구부: openings in beam webs and in walls
    suite.registerModule(buoy::buoyRecord());       // 부력 검토: a basement against uplift, from the model
    suite.registerModule(purlin::purlinRecord());   // 중도리 · 띠장: purlins and girts over 1–3 spans
    suite.registerModule(cm::scaleRecord());        // Cm 계수: response-spectrum scale-up factor (tool)
    suite.registerModule(bolt::boltRecord());       // 볼트 접합: beam web shear tab connection
    suite.registerModule(survey::moduleRecord());   // 현장조사 기준수량: sample storeys and test points (tool)
    suite.registerModule(rate::rateRecord());       // 상태평가: condition rating of an existing building
    suite.registerModule(wall::wallRecord());       // 지하외벽: basement wall under earth, water and seismic pressure
    suite.registerModule(stair::stairRecord());     // 계단: concrete or steel stair flight
}

}  // namespace kesto
