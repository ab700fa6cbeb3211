#pragma once
// The floor load tool's traffic with the analysis program: reading the model with the user's drag
// selection, and "젠에 재하" — the load cases, types and this storey's areas written through the
// confirmed write, which keeps what each step replaces, puts it back when a later step fails, and
// leaves one undo.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/gen/genconn.h"
#include "core/gen/genw.h"
#include "modules/floor/engine/floorengine.h"

class QPushButton;
class QWidget;

namespace kesto::floor {

const std::vector<std::string>& floorKeywords();

struct FloorReading {
    bool ok = false;
    QString message;  // the failure, or "Gen 선택: 요소 {n} · 층 {m}"
    gen::ModelReading reading;
    std::vector<NodeId> selected;  // selected element ids
};

// The selected element ids of a reading.
std::vector<NodeId> selectedElems(const Json& select);
// The storeys the tool offers: at least 3 references.
std::vector<Storey> offeredStoreys(const gen::ModelReading& r, const std::vector<NodeId>& elems);

struct WriteJob {
    Plan plan;
    Cases cases;
    double z = 0;       // m
    QString storey;     // its name, for the log
    QWidget* anchor = nullptr;      // the confirmation panel goes before it
    QPushButton* button = nullptr;  // disabled while writing
};

class FloorGen : public QObject {
    Q_OBJECT
public:
    explicit FloorGen(gen::GenConn& conn, QObject* parent = nullptr);

    void read(std::function<void(const FloorReading&)> done);
    // The model as last read and written (its written entries replaced by what came back).
    gen::ModelReading& held() { return m_held; }
    bool hasModel() const { return m_hasModel; }

    // true when the write went through and was read back as written.
    void write(const WriteJob& job, std::function<void(bool ok)> done);
    bool canUndo() const { return static_cast<bool>(m_undo); }
    void undo(QWidget* anchor, QPushButton* button, std::function<void(bool ok)> done);
    bool busy() const { return m_busy; }

signals:
    void log(const QString& line);
    void toast(const QString& text, bool error);
    void undoChanged(bool can);

private:
    void getFresh(std::shared_ptr<std::vector<std::string>> kws, std::size_t i, std::function<void(bool ok)> done);

    QPointer<gen::GenConn> m_conn;
    gen::ModelReading m_held;
    bool m_hasModel = false;
    bool m_busy = false;
    std::shared_ptr<const gen::WriteUndo> m_undo;
};

}  // namespace kesto::floor
