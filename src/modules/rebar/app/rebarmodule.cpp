/*
 * Registers the rebar table tool from its module identity; opening it shows a new RebarTool in a
 * modal titled 배근표.
 */
#include "modules/rebar/app/rebarmodule.h"

#include "core/dialogs.h"
#include "modules/rebar/app/rebartool.h"

namespace kesto::rebar {

ModuleRecord rebarRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("rebar");
    r.dialog = [](ModalHost& host) { host.openModal(QStringLiteral("배근표"), new RebarTool, 980); };
    return r;
}

}  // namespace kesto::rebar
