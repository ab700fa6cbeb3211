#pragma once
// The office's own freezing-index tables: a checked CSV is kept in the per-user data folder and
// laid over the tables compiled into the program, one table (stations, grid) at a time.
#include <QString>
#include <QStringList>
#include <iosfwd>
#include <string>
#include <vector>

#include "base/enginecli.h"
#include "modules/frost/engine/frostengine.h"
#include "modules/frost/engine/frosttable.h"

namespace kesto::frost {

// <per-user data folder>/frost
QString tableDir();

// The tables in use: built-in, with every stored table that still passes its check laid over them.
// A stored file that no longer passes is skipped and named in *problems.
FrostTables loadTables(QStringList* problems = nullptr);

struct ImportResult {
    bool ok = false;
    TableKind kind = TableKind::Stations;
    QString message;  // Korean: what was stored, or why nothing was
};
// Checks the whole file and, only when it passes, stores it (atomically) for this user.
ImportResult importTableFile(const QString& path);
// Forgets the stored tables; the built-in ones apply again.
bool resetTables(QString* error = nullptr);

// Lines saying which tables are in use.
QStringList describeTables(const FrostTables& t);

// `kesto frost-table import FILE | show | reset`.
EngineCommand tableCommand();

}  // namespace kesto::frost
