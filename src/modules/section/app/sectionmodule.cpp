/*
 * Registers the section tool: its record's dialog builds a SectionTool and opens it in the modal
 * host titled 단면성능.
 */
#include "modules/section/app/sectionmodule.h"

#include "core/dialogs.h"
#include "modules/section/app/sectiontool.h"

namespace kesto::section {

ModuleRecord moduleRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("section");
    r.dialog = [](ModalHost& host) {
        auto* tool = new SectionTool;
        host.openModal(QStringLiteral("단면성능"), tool, 1000);
    };
    return r;
}

}  // namespace kesto::section
