// The screen's links to the analysis program: "From Gen" reads a building's shape from the model.
#include "modules/wind/app/windmodule.h"

#include "core/moduleroot.h"

#ifdef KESTO_WIND_GENLINK
#include "modules/wind/genlink/windgenlink.h"
#endif

namespace kesto::wind {

void WindModule::fromGen() {
#ifdef KESTO_WIND_GENLINK
    auto* actions = new WindGenActions(&root());
    actions->fromGen([this, actions](FromGenResult r) {
        if (!r.ok)
            toast(r.message, true);
        else
            applyGenShape(r.shape.toJson(), r.toast);
        actions->deleteLater();
    });
#else
    toast(QStringLiteral("젠 연결이 없습니다. 홈에서 연결을 설정합니다"), true);
#endif
}

}  // namespace kesto::wind
