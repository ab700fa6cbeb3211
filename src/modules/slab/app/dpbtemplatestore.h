#pragma once
// The office's Design+ slab template: a member file the office saved from Design+ with 100 default
// slab records, checked and kept (compressed) in the per-user data folder. It is checked again
// whenever it is read, so a damaged or hand-edited store is never written from.
#include <QString>
#include <optional>
#include <string>

#include "base/enginecli.h"

namespace kesto::slab {

// <per-user data folder>/designplus
QString dpbTemplateDir();

struct DpbTemplate {
    std::string payload;   // the records' bytes (uncompressed)
    bool gzip = false;     // the office's file was compressed: the export is written the same way
    QString file;          // the name it was imported from
    QString importedAt;    // UTC
};

// The stored template when there is one that passes the check; otherwise nothing, and *problem says
// why when a stored one failed (empty when none is stored).
std::optional<DpbTemplate> loadDpbTemplate(QString* problem = nullptr);

struct DpbImport {
    bool ok = false;
    QString message;  // Korean: what was stored, or why nothing was
};
// Checks the whole file and, only when it passes, stores it atomically for this user.
DpbImport importDpbTemplate(const QString& path);
bool resetDpbTemplate(QString* error = nullptr);

// `kesto dpb-template import FILE | show | reset`.
EngineCommand dpbTemplateCommand();

}  // namespace kesto::slab
