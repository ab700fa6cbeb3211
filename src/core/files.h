#pragma once
// Files the program writes: always into the download folder, atomically, and never over another
// file (an existing name gets " (1)", " (2)" … before the extension).
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace kesto {

// KESTO_DOWNLOAD_DIR when set, else the user's download folder (created when missing).
QString downloadDir();

// The first free name in the folder: "a.json", then "a (1).json", "a (2).json" …
QString uniquePath(const QString& dir, const QString& fileName);

struct SavedFile {
    bool ok = false;
    QString path;   // where it was written
    QString error;  // why not, in Korean
};
// Writes content atomically under a free name in the given folder (the download folder by default).
SavedFile saveBlob(const QByteArray& content, const QString& fileName, const QString& dir = QString());

// The same for content produced by a writer (a PDF painted straight to disk): the file appears only
// when write returns true.
SavedFile saveWith(const std::function<bool(QIODevice&)>& write, const QString& fileName,
                   const QString& dir = QString());

}  // namespace kesto
