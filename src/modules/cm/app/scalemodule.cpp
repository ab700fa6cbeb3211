/*
 * Builds the registration record for id "scale", whose dialog opens a ScaleTool in a 720-wide
 * modal.
 */
#include "modules/cm/app/scalemodule.h"

#include "core/dialogs.h"
#include "modules/cm/app/scaletool.h"

namespace kesto::cm {

ModuleRecord scaleRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("scale");
    r.dialog = [](ModalHost& host) { host.openModal(QStringLiteral("Cm 계수"), new ScaleTool, 720); };
    return r;
}

}  // namespace kesto::cm
