/*
 * Registers the devlen module by its identity; its dialog opens a new DevLenTool modally under the
 * title 정착길이.
 */
#include "modules/devlen/app/devlenmodule.h"

#include "core/dialogs.h"
#include "modules/devlen/app/devlentool.h"

namespace kesto::devlen {

ModuleRecord moduleRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("devlen");
    r.dialog = [](ModalHost& host) { host.openModal(QStringLiteral("정착길이"), new DevLenTool, 1020); };
    return r;
}

}  // namespace kesto::devlen
