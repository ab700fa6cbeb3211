// The screen's links to the analysis program: "From Gen" reads a building's shape from the model, and
// the MGT export window takes the run's loads to it.
#include "modules/wind/app/windmodule.h"

#include <QPointer>

#include "core/dialogs.h"
#include "core/moduleroot.h"

#ifdef KESTO_WIND_GENLINK
#include "modules/wind/genlink/windgenlink.h"
#endif
#ifdef KESTO_WIND_EXPORT
#include "modules/wind/export/windexport.h"
#endif

namespace kesto::wind {

void WindModule::fromGen() {
#ifdef KESTO_WIND_GENLINK
    QPointer<WindGenActions> actions = new WindGenActions(&root());
    auto box = std::make_shared<QPointer<ProgressBox>>();
    auto finish = [box, actions] {
        if (*box) {
            (*box)->close();
            (*box)->deleteLater();
        }
        if (actions) actions->deleteLater();
    };
    // "취소" ends the reading where it is (with the actions gone its next request is never sent, nor
    // its answer used) and changes nothing.
    auto cancelled = std::make_shared<bool>(false);
    *box = new ProgressBox(root().dialogs(), QStringLiteral("젠 형상 읽기"), [this, finish, cancelled] {
        *cancelled = true;
        finish();
        toast(QStringLiteral("젠 형상 읽기를 취소했습니다"), false);
    });
    actions->setProgress([box](int done, int total, const QString& step) {
        if (*box) (*box)->step(done, total, step);
    });
    actions->fromGen([this, finish, cancelled](FromGenResult r) {
        if (*cancelled) return;
        finish();
        if (!r.ok)
            toast(r.message, true);
        else
            applyGenShape(r.shape.toJson(), r.toast);
    });
#else
    toast(QStringLiteral("젠 연결이 없습니다. 홈에서 연결을 설정합니다"), true);
#endif
}

void WindModule::saveMgtOptions(const Json& mgt) {
    const bool had = calcStatus().done && !calcStatus().invalid;
    if (!had) return setValue("mgt", mgt);
    // Recomputed in one drawing, so the cards the option does not touch stay on screen.
    store("mgt", mgt);
    KitModule::calc();
}

#ifdef KESTO_WIND_EXPORT
void WindModule::mgt() {
    ExportHooks hooks;
    hooks.state = [this] { return getState(); };
    hooks.saveMgt = [this](const Json& m) { saveMgtOptions(m); };
    hooks.toast = [this](const QString& text, bool error) { toast(text, error); };
    openWindExport(root().dialogs(), m_run, hasResult(), std::move(hooks));
}
#endif

}  // namespace kesto::wind
