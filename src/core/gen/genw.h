#pragma once
// GENW: the discipline of every write to the analysis model. The units are read again and the write
// is refused when they changed since the model was read; the user confirms in a panel shown where
// the write was asked for; entries go one keyword at a time and are read back and compared.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/gen/genconn.h"

class QPushButton;
class QWidget;

namespace kesto::gen {

struct AskOptions {
    QString title = QStringLiteral("젠에 쓸 내용");
    QString okText = QStringLiteral("실행");
    QString block;  // when given: shown in red, and the OK button is disabled
};

struct WriteItem {
    std::string keyword;
    Json entries;  // id → the whole record
    std::vector<std::string> remove = {};  // ids deleted (one request each) before the entries are sent
};

// What a confirmed write replaced, keyword by keyword in write order: id → the record before the
// write, null where the write created it.
struct WriteUndo {
    std::vector<std::pair<std::string, Json>> before;
    // The writes that put the model back, last keyword first: what was created is deleted, what was
    // overwritten or deleted is sent again as it was.
    std::vector<WriteItem> items() const;
};

struct WriteOptions {
    QPushButton* button = nullptr;  // disabled while the write runs
    QWidget* anchor = nullptr;      // the confirmation panel goes directly before it
    std::vector<std::pair<QString, QString>> rows;  // shown before the rows GENW adds
    QString title = QStringLiteral("젠에 쓸 내용");
    QString okText = QStringLiteral("실행");
    std::function<void(const QString& message, bool error)> toast;
    std::function<void(const QString& line)> log;
    // Before each keyword: how many of how many are sent, and which goes next (a progress box).
    std::function<void(int done, int total, const QString& keyword)> progress;
    // Asked before each keyword: true stops the write there. What was sent is still read back and
    // compared, and the outcome is Cancelled (ProgressBox's "취소" sets it).
    std::function<bool()> stop;
    // Keep what each keyword's write replaces (read just before it goes): a failure part way puts
    // back everything written so far, and a complete write comes with its undo.
    bool keep = false;
};

struct WriteReport {
    enum class Outcome { Refused, Cancelled, Written, Failed };
    bool stopped = false;    // the user stopped the write part way (Cancelled)
    Outcome outcome = Outcome::Cancelled;
    UnitsCheck units;
    std::vector<QString> log;
    int mismatches = 0;      // written entries that did not come back as written
    bool verified = false;   // everything written was read back
    // keep: after a failure part way, what had been written was put back (restored) or could not be
    // put back in full (restoreFailed; the log names what).
    bool restored = false;
    bool restoreFailed = false;
    std::shared_ptr<const WriteUndo> undo;  // keep: the undo of a complete write
};

class GenW : public QObject {
    Q_OBJECT
public:
    explicit GenW(QObject* parent = nullptr) : QObject(parent) {}

    void units(GenLink& link, const Cfg& cfg, const ModelReading& held, std::function<void(UnitsCheck)> done);
    static QString txt(const Units& u);
    static QString unitBlock(const UnitsCheck& u);
    // An inline panel before the anchor; answers once. An earlier panel before the same parent
    // answers false and goes.
    void ask(QWidget* anchor, const std::vector<std::pair<QString, QString>>& rows, const AskOptions& options,
             std::function<void(bool)> answer);

    // The confirmed write. `held` is the module's reading; its written entries are replaced by what
    // was read back. Nothing happens after `context` is gone.
    void confirmedWrite(QObject* context, GenConn& conn, ModelReading* held, std::vector<WriteItem> items,
                        WriteOptions options, std::function<void(WriteReport)> done);
};

GenW& GENW();

}  // namespace kesto::gen
