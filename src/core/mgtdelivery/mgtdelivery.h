#pragma once
// The one way a written MGT text leaves a module: shown read-only in a box with "클립보드 복사",
// "MGT 저장" and "MGTX 저장". Files go to the download folder under a free name.
#include <QString>
#include <functional>
#include <string>

class QPlainTextEdit;
class QWidget;

namespace kesto {
class ModalHost;
}

namespace kesto::mgt {

struct Delivery {
    QString title = QStringLiteral("MGT");
    std::string mgt;   // the text as written (ASCII, LF)
    std::string mgtx;  // the MGTX text when the module writes its own head; else made from mgt
    QString projectName;
    QString moduleWord;  // the file name's module part, e.g. "column"
    // A line of its own under the standard guide, e.g. what the file holds.
    QString note;
    // Shows a toast (error style when the flag is set).
    std::function<void(const QString&, bool)> toast;
    // The clipboard; kesto::copyText unless a test puts another in.
    std::function<void(const QString&, std::function<void(bool)>)> copy;
    // Where files go; the download folder when empty.
    QString dir;
};

// Opens the box in the host and returns its body.
QWidget* openDelivery(ModalHost& host, Delivery delivery);

// The box's pieces, for windows that deliver an MGT text among their own controls.
// Copies the text shown; when the clipboard refuses, the text is selected for Ctrl+C and the toast
// says so.
void copyShown(QPlainTextEdit* view, const Delivery& d);
// Writes the text under the given name in d.dir (the download folder when empty), under a free name
// so nothing is overwritten, and toasts where it went or why not.
void saveNamed(const Delivery& d, const std::string& text, const QString& fileName);

}  // namespace kesto::mgt
