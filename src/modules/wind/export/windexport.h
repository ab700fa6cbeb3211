#pragma once
// The wind module's MGT export windows: "MGT 생성 (MIDAS Gen)" for buildings, "MGT 생성: MIDAS Gen
// (독립지붕)" for free roofs and "MGT 생성: 하중케이스 (개방 구조물)" for open structures. The options
// are stored in the module state's `mgt` at every change and the read-only text is rebuilt with them;
// the text leaves through the shared delivery pieces (clipboard, .mgt, .mgtx in the download folder).
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "base/json.h"
#include "modules/wind/prep/windprep.h"

class QWidget;

namespace kesto {
class ModalHost;
namespace gen {
class GenConn;
}
}  // namespace kesto

namespace kesto::wind {

struct ExportHooks {
    // The module's current state (getState); read again whenever the text is rebuilt.
    std::function<Json()> state;
    // Stores the state's `mgt` record; called at every option change with the whole record.
    std::function<void(const Json& mgt)> saveMgt;
    std::function<void(const QString& text, bool error)> toast;
    // Tests: the clipboard and the folder files go to (the download folder when empty).
    std::function<void(const QString&, std::function<void(bool)>)> copy;
    QString dir;
    // The analysis-program connection for "To Gen" and "LC 정리"; the shared one when null.
    gen::GenConn* conn = nullptr;
};

// "building", "free" or "open", by the run's result.
std::string exportStructure(const WindResult& r);
QString exportTitle(const std::string& structure);
// Why the window cannot open, or nothing.
std::optional<QString> exportRefusal(const WindRun& run, bool hasResult);

// Opens the window of the run's structure type in the host and returns its body; when refused, the
// reason is toasted and nothing opens (nullptr).
QWidget* openWindExport(ModalHost& host, const WindRun& run, bool hasResult, ExportHooks hooks);

}  // namespace kesto::wind
