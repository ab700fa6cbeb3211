// Writing into the download folder: free names, atomic writes, and a failed writer leaving nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/files.h"

using namespace kesto;

// An existing name is never replaced: the number goes before the last extension.
TEST(Files, NamesNeverReplaceExistingFiles) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* second;
        const char* third;
    } cases[] = {{"계산서.pdf", "계산서 (1).pdf", "계산서 (2).pdf"},
                 {"a.b.png", "a.b (1).png", "a.b (2).png"},
                 {".hidden", ".hidden (1)", ".hidden (2)"},
                 {"noext", "noext (1)", "noext (2)"}};
    for (const Case& c : cases) {
        SavedFile a = saveBlob("one", c.name, dir.path());
        SavedFile b = saveBlob("two", c.name, dir.path());
        SavedFile d = saveBlob("three", c.name, dir.path());
        ASSERT_TRUE(a.ok && b.ok && d.ok) << c.name;
        EXPECT_EQ(QFileInfo(b.path).fileName(), QString::fromUtf8(c.second));
        EXPECT_EQ(QFileInfo(d.path).fileName(), QString::fromUtf8(c.third));
        QFile f(a.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "one");
    }
}

// A writer that fails half way leaves no file behind, not a truncated one.
TEST(Files, FailedWriterLeavesNothing) {
    QTemporaryDir dir;
    SavedFile f = saveWith(
        [](QIODevice& d) {
            d.write("partial");
            return false;
        },
        "half.pdf", dir.path());
    EXPECT_FALSE(f.ok);
    EXPECT_FALSE(f.error.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// KESTO_DOWNLOAD_DIR decides where files go, and the folder is made when missing.
TEST(Files, DownloadFolderOverride) {
    QTemporaryDir dir;
    const QString target = dir.path() + "/sub/downloads";
    qputenv("KESTO_DOWNLOAD_DIR", target.toUtf8());
    SavedFile f = saveBlob("x", "a.txt");
    qunsetenv("KESTO_DOWNLOAD_DIR");
    ASSERT_TRUE(f.ok) << f.error.toStdString();
    EXPECT_EQ(QFileInfo(f.path).absolutePath(), target);
}
