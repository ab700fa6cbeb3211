#include "modules/sync/app/syncmodule.h"

#include "core/dialogs.h"
#include "modules/sync/app/synctool.h"

namespace kesto::sync {

ModuleRecord syncRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("sync");
    r.dialog = [](ModalHost& host) {
        // Opening the tool starts afresh: no files, no mapping, no result.
        host.openModal(QStringLiteral("Design+ to Gen"), new SyncTool, 520);
    };
    return r;
}

}  // namespace kesto::sync
