/*
 * Fills a ModuleRecord's identity fields from the identity table, marking placeholders as coming
 * soon.
 */
#include "core/module.h"

namespace kesto {

ModuleRecord ModuleRecord::fromIdentity(const std::string& id) {
    ModuleRecord r;
    r.id = id;
    // For an unknown id only id is set, and status stays at its default, Ready.
    if (const ModuleIdentity* m = moduleIdentity(id)) {
        r.letter = m->letter;
        r.name = m->name;
        r.nameEn = m->nameEn;
        r.nameHead = m->nameHead;
        r.code = m->code;
        r.version = m->version;
        r.updatedIn = m->updatedIn;
        r.subtitle = m->subtitle;
        r.status = m->kind == ModuleKind::Placeholder ? ModuleStatus::Soon : ModuleStatus::Ready;
    }
    return r;
}

}  // namespace kesto
