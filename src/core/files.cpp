/*
 * Saves files under a name no existing file has. downloadDir picks the folder, uniquePath numbers
 * the name before its extension until it is free, and saveWith writes through QSaveFile, so the
 * file appears only on commit. saveBlob is saveWith with a writer for a fixed byte array. Any
 * failed step returns ok false with a Korean message and leaves no file.
 */
#include "core/files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kesto {

QString downloadDir() {
    QString dir = qEnvironmentVariable("KESTO_DOWNLOAD_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    QDir().mkpath(dir);
    return dir;
}

QString uniquePath(const QString& dir, const QString& fileName) {
    QDir d(dir);
    QString name = fileName.isEmpty() ? QStringLiteral("KESTO") : fileName;
    if (!d.exists(name)) return d.filePath(name);
    // The extension is everything after the last dot, unless the dot starts the name.
    int dot = name.lastIndexOf('.');
    QString stem = dot > 0 ? name.left(dot) : name;
    QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
        if (!d.exists(candidate)) return d.filePath(candidate);
    }
}

SavedFile saveWith(const std::function<bool(QIODevice&)>& write, const QString& fileName, const QString& dir) {
    SavedFile out;
    QString folder = dir.isEmpty() ? downloadDir() : dir;
    if (!QDir().mkpath(folder)) {
        out.error = QStringLiteral("내려받기 폴더를 만들 수 없습니다: ") + folder;
        return out;
    }
    QString path = uniquePath(folder, fileName);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        out.error = QStringLiteral("파일을 쓸 수 없습니다: ") + f.errorString();
        return out;
    }
    if (!write(f)) {
        f.cancelWriting();
        out.error = QStringLiteral("파일을 쓸 수 없습니다: ") + QFileInfo(path).fileName();
        return out;
    }
    // QSaveFile replaces whatever took the name while we wrote; look again rather than overwrite.
    if (QFileInfo::exists(path)) {
        // Starting over calls write again, so a writer must be able to produce its content more
        // than once.
        f.cancelWriting();
        return saveWith(write, fileName, dir);
    }
    if (!f.commit()) {
        out.error = QStringLiteral("파일을 쓸 수 없습니다: ") + f.errorString();
        return out;
    }
    out.ok = true;
    out.path = path;
    return out;
}

SavedFile saveBlob(const QByteArray& content, const QString& fileName, const QString& dir) {
    // A short write counts as a failure, so saveWith cancels the file.
    return saveWith([&content](QIODevice& d) { return d.write(content) == content.size(); }, fileName, dir);
}

}  // namespace kesto
