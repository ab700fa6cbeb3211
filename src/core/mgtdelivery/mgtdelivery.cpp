/*
 * Shows a written MGT text in a read-only box with one copy button and two save buttons, and
 * provides the copy and save steps that other windows reuse. openDelivery moves the Delivery into
 * a shared_ptr that every button lambda captures, so its texts and callbacks live as long as those
 * connections. A save goes save, then saveNamed, then saveBlob, and the outcome is reported only
 * through d.toast. A copy goes through d.copy, or copyText when none is set, and its outcome
 * arrives later in a callback.
 */
#include "core/mgtdelivery/mgtdelivery.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/dialogs.h"
#include "core/files.h"
#include "mgt/writer.h"

namespace kesto::mgt {

namespace {

// The name is built from the project name, the module word and the extension; the test expects "신축
// Tower-A", "column" and ".mgt" to give "Tower-A_column.mgt".
void save(const Delivery& d, const std::string& text, const char* ext) {
    saveNamed(d, text, QString::fromStdString(deliveryFileName(d.projectName.toStdString(), d.moduleWord.toStdString(), ext)));
}

}  // namespace

void saveNamed(const Delivery& d, const std::string& text, const QString& fileName) {
    SavedFile f = saveBlob(QByteArray::fromStdString(text), fileName, d.dir);
    // Without a toast the file is still written, and its outcome is dropped.
    if (!d.toast) return;
    // Only the file part of the final path is shown, which already carries any " (1)" suffix
    // saveBlob added to find a free name.
    if (f.ok)
        d.toast(QFileInfo(f.path).fileName() + QStringLiteral(". 내려받기 폴더에 저장했습니다"), false);
    else
        d.toast(f.error, true);
}

void copyShown(QPlainTextEdit* view, const Delivery& d) {
    // Falls back here as well, because windows can call copyShown with a Delivery that
    // openDelivery never filled in.
    const auto copy = d.copy ? d.copy : std::function<void(const QString&, std::function<void(bool)>)>(copyText);
    const auto toast = d.toast;
    // The callback may run after this call returns, so the toast is captured by value and the view
    // through a QPointer, which turns null if the view is destroyed and then skips the selection.
    QPointer<QPlainTextEdit> v(view);
    copy(view->toPlainText(), [v, toast](bool ok) {
        if (ok) {
            if (toast) toast(QStringLiteral("복사했습니다"), false);
            return;
        }
        // The text stays on screen selected, so Ctrl+C still works.
        if (v) {
            // Focus comes first, so the selection is visible and Ctrl+C goes to this view.
            v->setFocus();
            v->selectAll();
        }
        if (toast) toast(QStringLiteral("클립보드를 쓸 수 없어 텍스트를 선택했습니다. Ctrl+C로 복사하세요"), true);
    });
}

QWidget* openDelivery(ModalHost& host, Delivery delivery) {
    auto d = std::make_shared<Delivery>(std::move(delivery));
    // An empty mgtx means the module writes no head of its own, so one is derived from mgt; a
    // non-empty one is saved as given.
    if (d->mgtx.empty()) d->mgtx = toMgtx(d->mgt);
    if (!d->copy) d->copy = copyText;

    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);

    auto* view = new QPlainTextEdit(body);
    view->setObjectName("mgt-text");
    view->setReadOnly(true);
    // No wrapping and a fixed-width font keep each command on one line with its columns lined up.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(QString::fromStdString(d->mgt));
    view->setMinimumHeight(320);
    v->addWidget(view, 1);

    auto* row = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("클립보드 복사"), body);
    copy->setObjectName("mgt-copy");
    auto* saveMgt = new QPushButton(QStringLiteral("MGT 저장"), body);
    saveMgt->setObjectName("mgt-save");
    auto* saveMgtx = new QPushButton(QStringLiteral("MGTX 저장"), body);
    saveMgtx->setObjectName("mgt-save-x");
    auto* guide = new QLabel(
        QStringLiteral("Gen에서 Ctrl+F12로 MGT Command Shell을 열어 붙여넣고 Run을 누르거나, 저장한 파일을 Import 하십시오."),
        body);
    guide->setObjectName("mgt-guide");
    guide->setWordWrap(true);
    row->addWidget(copy);
    row->addWidget(saveMgt);
    row->addWidget(saveMgtx);
    row->addWidget(guide, 1);
    v->addLayout(row);
    if (!d->note.isEmpty()) {
        auto* note = new QLabel(d->note, body);
        note->setObjectName("mgt-note");
        note->setWordWrap(true);
        v->addWidget(note);
    }

    // body is the context object, so these connections end when body is destroyed; view is a child
    // of body and lives exactly as long.
    QObject::connect(copy, &QPushButton::clicked, body, [d, view] { copyShown(view, *d); });
    QObject::connect(saveMgt, &QPushButton::clicked, body, [d] { save(*d, d->mgt, ".mgt"); });
    QObject::connect(saveMgtx, &QPushButton::clicked, body, [d] { save(*d, d->mgtx, ".mgtx"); });

    host.openModal(d->title, body);
    // The body is returned so callers can reach its children by object name.
    return body;
}

}  // namespace kesto::mgt
