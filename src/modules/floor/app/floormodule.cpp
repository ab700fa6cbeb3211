/*
 * Registers the floor load tool; its dialog opens a modal FloorTool on the connection that GENCONN
 * returns.
 */
#include "modules/floor/app/floormodule.h"

#include "core/dialogs.h"
#include "core/gen/genconn.h"
#include "modules/floor/app/floortool.h"

namespace kesto::floor {

ModuleRecord moduleRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("floor");
    r.dialog = [](ModalHost& host) { host.openModal(QStringLiteral("수직하중"), new FloorTool(gen::GENCONN()), 980); };
    return r;
}

}  // namespace kesto::floor
