/*
 * Keeps an office's freezing-index CSV in the per-user data folder and serves the `kesto
 * frost-table` command. An import reads the file and checks all of it with checkTableCsv. Only if
 * it passes is it written to stations.json or grid.json, chosen by the kind the check found,
 * wrapped in JSON with its file name and UTC import time. loadTables reads that folder back
 * through loadStoredTables, which runs the same check again. resetTables deletes both files so the
 * built-in tables apply again, and the command maps import, show and reset onto these functions.
 */
#include "modules/frost/app/frosttablestore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <ostream>

#include "base/json.h"
#include "modules/frost/engine/frostcalc.h"

namespace kesto::frost {

namespace {

QString storeFile(TableKind k) { return tableDir() + QStringLiteral("/") + QString::fromLatin1(storedTableFile(k)); }

QString kindName(TableKind k) { return QString::fromStdString(tableKindName(k)); }

// Spreadsheets on Korean Windows often save CSV in CP949; anything that is not UTF-8 is read so.
std::string asUtf8(const QByteArray& bytes) {
    // When the bytes already decode as UTF-8 they are returned unchanged; the decoded QString is
    // only used to detect decoding errors.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError()) return bytes.toStdString();
    QStringDecoder cp("CP949");
    if (cp.isValid()) {
        s = cp.decode(bytes);
        if (!cp.hasError()) return s.toStdString();
    }
    return bytes.toStdString();
}

}  // namespace

// Same folder the script path reaches as ctx.dataDir + "/frost" when dataDir is AppDataLocation.
QString tableDir() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/frost"); }

FrostTables loadTables(QStringList* problems) {
    std::vector<std::string> found;
    FrostTables t = loadStoredTables(tableDir().toStdString(), &found);
    if (problems)
        for (const auto& p : found) *problems << QString::fromStdString(p);
    return t;
}

ImportResult importTableFile(const QString& path) {
    ImportResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.message = QStringLiteral("파일을 열 수 없습니다: %1").arg(path);
        return r;
    }
    // At most 4 MiB are read, and the text converted to UTF-8 is both what gets checked and what
    // gets stored.
    const std::string text = asUtf8(f.read(4 * 1024 * 1024));
    const TableCheck c = checkTableCsv(text);
    r.kind = c.kind;
    // The check runs before the folder is created or anything is written, so a refused file leaves
    // the stored tables exactly as they were.
    if (!c.ok) {
        r.message = QStringLiteral("동결지수표를 받지 않았습니다 (바뀐 것 없음). %1").arg(QString::fromStdString(c.message));
        return r;
    }
    const QString name = QFileInfo(path).fileName();
    Json j = {{"file", name.toStdString()},
              {"importedAt", QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString()},
              {"csv", text}};
    if (!QDir().mkpath(tableDir())) {
        r.message = QStringLiteral("사용자 데이터 폴더를 만들 수 없습니다: %1").arg(tableDir());
        return r;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // partial write keeps the previous stored table.
    QSaveFile out(storeFile(c.kind));
    const QByteArray bytes = QByteArray::fromStdString(j.dump(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        r.message = QStringLiteral("동결지수표를 저장하지 못했습니다: %1").arg(out.errorString());
        return r;
    }
    r.ok = true;
    r.message = QStringLiteral("%1을(를) %2 에서 불러왔습니다 (%3행).")
                    .arg(kindName(c.kind), name)
                    .arg(c.kind == TableKind::Stations ? c.stations.size() : c.grid.size());
    return r;
}

bool resetTables(QString* error) {
    for (TableKind k : {TableKind::Stations, TableKind::Grid}) {
        QFile f(storeFile(k));
        // An absent file is not an error. The first file that cannot be removed stops the loop, so
        // after a stations-file failure the grid file is left in place.
        if (f.exists() && !f.remove()) {
            if (error) *error = f.errorString();
            return false;
        }
    }
    return true;
}

QStringList describeTables(const FrostTables& t) {
    int missingSt = 0, missingGr = 0;
    for (const auto& s : t.stations)
        if (!std::isfinite(s.lat) || !std::isfinite(s.lon) || !std::isfinite(s.F0) || !std::isfinite(s.tf) ||
            (!std::isfinite(s.elev) && !(s.F0 == 0 && s.tf == 0)))
            ++missingSt;
    for (const auto& g : t.grid)
        if (!std::isfinite(g.F0)) ++missingGr;
    auto line = [](const QString& what, const std::string& src, int missing, int total) {
        QString s = QStringLiteral("%1: %2").arg(what, QString::fromStdString(src));
        if (missing) s += QStringLiteral(" · 값 누락 %1/%2").arg(missing).arg(total);
        return s;
    };
    return {line(QStringLiteral("측후소 표(표 1-1)"), t.stationSource, missingSt, static_cast<int>(t.stations.size())),
            line(QStringLiteral("격자 표(표 1-2)"), t.gridSource, missingGr, static_cast<int>(t.grid.size()))};
}

namespace {

int run(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    const std::string usage = "사용법: kesto frost-table import 파일.csv | show | reset\n";
    if (args.empty()) {
        err << usage;
        return 1;
    }
    // import needs exactly one path and show/reset take no further argument; anything else falls
    // through to the usage text with exit code 1.
    if (args[0] == "import" && args.size() == 2) {
        ImportResult r = importTableFile(QString::fromStdString(args[1]));
        (r.ok ? out : err) << r.message.toStdString() << "\n";
        return r.ok ? 0 : 1;
    }
    if (args[0] == "show" && args.size() == 1) {
        QStringList problems;
        const FrostTables t = loadTables(&problems);
        for (const QString& l : describeTables(t)) out << l.toStdString() << "\n";
        for (const QString& p : problems) err << p.toStdString() << "\n";
        // Problems with stored files go to err but the exit code stays 0, because the built-in
        // table is then in use.
        return 0;
    }
    if (args[0] == "reset" && args.size() == 1) {
        QString e;
        if (!resetTables(&e)) {
            err << "저장된 표를 지우지 못했습니다: " << e.toStdString() << "\n";
            return 1;
        }
        out << "내장 표로 되돌렸습니다.\n";
        return 0;
    }
    err << usage;
    return 1;
}

}  // namespace

EngineCommand tableCommand() { return {"frost-table", "동결지수표 불러오기·보기 (import 파일 | show | reset)", &run}; }

}  // namespace kesto::frost
