/*
 * Drives openDelivery through a ModalHost on a plain window, clicks buttons found by object name
 * and records every toast. The first test checks file names and contents in a temporary folder, a
 * free name on a repeated save, a module's own MGTX head saved verbatim, and an error toast when
 * the target folder cannot exist. The second test uses a fake clipboard that answers true or false
 * at once, and checks the toast and the fallback selection.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include "core/dialogs.h"
#include "core/mgtdelivery/mgtdelivery.h"
#include "mgt/writer.h"

using namespace kesto;

namespace {

// Text and error flag are kept in parallel lists, index for index, one entry per toast.
struct Toasts {
    QStringList texts;
    QList<bool> errors;
};

// Uses the real Writer, so the compared text is what modules actually produce.
std::string sampleText() {
    mgt::Writer w;
    w.comment("Partial MGT");
    w.unitBlock();
    w.header("*SECTION", "Section");
    w.data({"1", "DBUSER"});
    return w.text();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // An unreadable or missing file yields empty bytes, so the comparison fails instead of
    // throwing.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace

// Guards the files: right names, the MGTX head in the .mgtx only, and a second save never
// replacing the first.
TEST(MgtDelivery, SavesBothVariantsUnderFreeNames) {
    QTemporaryDir dir;
    QWidget window;
    window.resize(1200, 800);
    ModalHost host(&window);
    // Shared because the toast lambda is copied into each Delivery and again inside openDelivery;
    // every copy appends to this one record.
    auto toasts = std::make_shared<Toasts>();
    mgt::Delivery d;
    d.mgt = sampleText();
    // The expected names keep only the "Tower-A" part of this name.
    d.projectName = QStringLiteral("신축 Tower-A");
    d.moduleWord = "column";
    d.dir = dir.path();
    d.toast = [toasts](const QString& t, bool e) {
        toasts->texts << t;
        toasts->errors << e;
    };
    QWidget* body = mgt::openDelivery(host, d);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->findChild<QPlainTextEdit*>("mgt-text")->toPlainText().toStdString(), d.mgt);

    body->findChild<QPushButton*>("mgt-save")->click();
    // The second identical save must not overwrite the first; it is expected under "Tower-A_column
    // (1).mgt".
    body->findChild<QPushButton*>("mgt-save")->click();
    // d.mgtx is empty, so the .mgtx file must equal toMgtx(d.mgt).
    body->findChild<QPushButton*>("mgt-save-x")->click();

    EXPECT_EQ(fileBytes(dir.filePath("Tower-A_column.mgt")).toStdString(), d.mgt);
    EXPECT_EQ(fileBytes(dir.filePath("Tower-A_column (1).mgt")).toStdString(), d.mgt);
    EXPECT_EQ(fileBytes(dir.filePath("Tower-A_column.mgtx")).toStdString(), mgt::toMgtx(d.mgt));
    // Three clicks give three toasts; index 1 belongs to the second .mgt save.
    ASSERT_EQ(toasts->texts.size(), 3);
    EXPECT_EQ(toasts->texts[1], QStringLiteral("Tower-A_column (1).mgt. 내려받기 폴더에 저장했습니다"));
    EXPECT_FALSE(toasts->errors.contains(true));

    // A module with its own MGTX head gets it saved as given.
    mgt::Delivery own = d;
    // With this project name the expected file is "KESTO_column.mgtx".
    own.projectName = QStringLiteral("사업");
    own.mgtx = ";  own head\n" + d.mgt;
    QWidget* b2 = mgt::openDelivery(host, own);
    b2->findChild<QPushButton*>("mgt-save-x")->click();
    EXPECT_EQ(fileBytes(dir.filePath("KESTO_column.mgtx")).toStdString(), own.mgtx);

    // A folder that cannot be written gives an error toast, not a success.
    mgt::Delivery bad = d;
    bad.dir = dir.filePath("missing/not-a-folder");
    // A plain file named "missing" takes the place the folder path needs, so nothing can be
    // written under "missing/not-a-folder".
    QFile blocker(dir.filePath("missing"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QWidget* b3 = mgt::openDelivery(host, bad);
    b3->findChild<QPushButton*>("mgt-save")->click();
    // Only the newest toast is checked, because the earlier ones were successes.
    EXPECT_TRUE(toasts->errors.back());
}

// Guards the clipboard answer: success is told, failure leaves the text selected for Ctrl+C.
TEST(MgtDelivery, CopyTellsTheOutcome) {
    QWidget window;
    window.resize(1200, 800);
    ModalHost host(&window);
    // One pass with a clipboard that succeeds and one with a clipboard that refuses.
    for (bool works : {true, false}) {
        auto toasts = std::make_shared<Toasts>();
        QString copied;
        mgt::Delivery d;
        d.mgt = sampleText();
        d.toast = [toasts](const QString& t, bool e) {
            toasts->texts << t;
            toasts->errors << e;
        };
        // Calls done synchronously, so the toast already exists when click() returns.
        d.copy = [&copied, works](const QString& t, std::function<void(bool)> done) {
            copied = t;
            done(works);
        };
        QWidget* body = mgt::openDelivery(host, d);
        body->findChild<QPushButton*>("mgt-copy")->click();
        EXPECT_EQ(copied.toStdString(), d.mgt);
        ASSERT_EQ(toasts->texts.size(), 1);
        auto* view = body->findChild<QPlainTextEdit*>("mgt-text");
        if (works) {
            EXPECT_EQ(toasts->texts[0], QStringLiteral("복사했습니다"));
            EXPECT_FALSE(toasts->errors[0]);
        } else {
            EXPECT_EQ(toasts->texts[0], QStringLiteral("클립보드를 쓸 수 없어 텍스트를 선택했습니다. Ctrl+C로 복사하세요"));
            EXPECT_TRUE(toasts->errors[0]);
            // selectedText turns each line break into a single paragraph separator, so a full
            // selection has the same length as the plain text.
            EXPECT_EQ(view->textCursor().selectedText().size(), view->toPlainText().size());
        }
    }
}
