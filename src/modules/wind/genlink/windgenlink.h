#pragma once
// The wind module's three actions on a running analysis program: "From Gen" reads the selected
// building's shape, "To Gen" writes the building export's load cases, floor load types and areas,
// and "LC 정리" removes the generated combinations that carry the wind cases with a negative factor,
// with one undo. Every request goes through the shared connection's GenLink, one after another;
// what was done is reported line by line through `log`.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/gen/genconn.h"
#include "modules/wind/gen/windgenload.h"
#include "modules/wind/mgt/windmgt.h"

namespace kesto::wind {

struct ToGenRun;

struct FromGenResult {
    bool ok = false;
    QString message;  // the failure, shown as a red toast
    GenShape shape;   // rounded as the inputs take it: B, D, zEave 2 decimals, rise 3, theta 2
    int nodes = 0;
    QString toast;    // "젠 형상: …"
};

struct LcPlan {
    bool ok = false;      // something to delete: rows and confirmText are set
    QString message;      // why not (also logged)
    QStringList rows;     // one per table
    int count = 0;        // combinations to delete
    int rewrites = 0;     // referencing combinations to rewrite
    QString confirmText;  // "조합 {n}개 삭제"
};

class WindGenActions : public QObject {
    Q_OBJECT
public:
    explicit WindGenActions(gen::GenConn& conn, QObject* parent = nullptr);
    explicit WindGenActions(QObject* parent = nullptr);
    ~WindGenActions() override;

    bool busy() const { return m_busy; }
    // For a progress box over To Gen and LC 정리: before each write, how many of the step's writes
    // are done and what the step is.
    void setProgress(std::function<void(int done, int total, const QString& step)> f) { m_progress = std::move(f); }
    // Asked before each write of To Gen and LC 정리: true stops there. What was written stays, the log
    // says where it stopped, and a stopped LC 정리 can still be undone. An undo always runs to the end.
    void setStop(std::function<bool()> f) { m_stop = std::move(f); }
    // The wind load cases and types the last run wrote or found, prefix included.
    const std::vector<std::string>& moduleCases() const { return m_cases; }

    void fromGen(std::function<void(FromGenResult)> done);
    // `ran`: the module has a finished run; `inputs`: the module's shape (GenShape::of the result).
    void toGen(const BuildingMgt& mgt, const GenShape& inputs, bool ran, std::function<void(bool ok)> done);

    void lcPlan(const BuildingMgt& mgt, bool ran, std::function<void(LcPlan)> done);
    // Carries out the plan last shown; false when there is none or a request failed.
    void lcApply(std::function<void(bool ok)> done);
    void lcCancel();
    bool canUndo() const;
    void lcUndo(std::function<void(bool ok)> done);

signals:
    void log(const QString& line);
    void toast(const QString& text, bool error);
    void busyChanged(bool busy);

private:
    struct Write {
        std::string method, path;
        std::optional<Json> body;
        std::string what;
        std::function<void()> onOk;
    };
    struct LcTable;
    struct LcState;

    void setBusy(bool b);
    void say(const QString& line);
    void get(const std::string& path, std::function<void(gen::CallResult)> done);
    // Sends the writes in order and stops at the first that fails, logging it, or where the user
    // stopped (`step` names the writes for the progress box; none: the writes cannot be stopped).
    void runWrites(std::shared_ptr<std::vector<Write>> writes, std::size_t i, std::function<void(bool ok)> done,
                   const QString& step = {});
    // Offline and a refused key mark the connection and give its message; "" when neither.
    QString connFailure(gen::Kind k);
    void failRequest(const std::string& what, const gen::CallResult& r);

    // One read of To Gen: a failed answer is logged, toasted and ends the run; otherwise next.
    void toGenGet(std::shared_ptr<ToGenRun> run, const std::string& path, std::function<void(gen::CallResult)> next);
    // The writes of one To Gen step; the first failure ends the run; otherwise next.
    void toGenWrite(std::shared_ptr<ToGenRun> run, std::shared_ptr<std::vector<Write>> writes, const QString& step,
                    std::function<void()> next);
    void toGenRead(std::shared_ptr<ToGenRun> run);
    void toGenCases(std::shared_ptr<ToGenRun> run);
    void toGenTypes(std::shared_ptr<ToGenRun> run);
    void toGenAreas(std::shared_ptr<ToGenRun> run);
    void toGenCreate(std::shared_ptr<ToGenRun> run);
    void toGenEnd(std::shared_ptr<ToGenRun> run, bool ok);

    QPointer<gen::GenConn> m_conn;
    bool m_busy = false;
    bool m_stopped = false;  // the user stopped the run under way
    std::function<void(int, int, const QString&)> m_progress;
    std::function<bool()> m_stop;
    std::vector<std::string> m_cases;
    std::shared_ptr<LcState> m_lc;    // the plan shown, until applied or cancelled
    std::shared_ptr<LcState> m_undo;  // what the last apply changed, until undone
};

// "{name} {value}" items joined for the log, values to 4 significant digits.
std::string itemsText(const std::vector<PlanItem>& items);
// The opposite wind case: the sign after "WX"/"WY" following the prefix flipped; "" when the name
// has no such sign.
std::string oppositeCase(const std::string& name, const std::string& prefix);

}  // namespace kesto::wind
