/*
 * Registers the calculator tool; its dialog opens a new CalcTool in a modal 420 wide.
 */
#include "modules/calc/app/calcmodule.h"

#include "core/dialogs.h"
#include "modules/calc/app/calctool.h"

namespace kesto::calc {

ModuleRecord calcRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("calc");
    r.dialog = [](ModalHost& host) { host.openModal(QStringLiteral("계산기"), new CalcTool, 420); };
    return r;
}

}  // namespace kesto::calc
