#pragma once
// What a module hands the host (ModuleRecord) and what the host may ask of a mounted screen
// module (ModuleApi). The host calls nothing else of a module.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/moduleidentity.h"

class QWidget;
class QTableWidget;

namespace kesto {

class ModuleRoot;
class ModalHost;
class ReportKit;

enum class ModuleStatus { Ready, Soon };

struct CardIcon {
    std::string d;          // outline path in a 64 × 64 box, SVG path syntax
    double bandTop = 0;     // accent band across the icon, clipped to the outline
    double bandHeight = 0;  // 0: no band
};

struct ReportCheck {
    bool ok = true;
    QString msg;
};

// The object a screen module's mount returns.
class ModuleApi {
public:
    virtual ~ModuleApi() = default;

    // True when nothing needs saving. The module clears it whenever it produces a result or its
    // inputs change while a result exists; the host sets it after a state file was written or read.
    bool saved = true;

    virtual void calc() = 0;
    // Every input value under its key; may hold the nine common keys and derived "_" keys.
    virtual Json getState() const = 0;
    // Replaces all inputs by a flat record and drops any result.
    virtual void setState(const Json& flat) = 0;
    virtual void setCommon(const Json& common) = 0;
    virtual bool hasResult() const = 0;
    virtual ReportCheck canReport() const = 0;
    virtual void renderReport(ReportKit& kit) = 0;
};

// Optional members: a module's api implements those it offers; the host finds them by dynamic_cast.
struct NamedSvg {
    QString svg;
    QString name;
};
class FigureSource {
public:
    virtual ~FigureSource() = default;
    virtual std::vector<NamedSvg> figs() = 0;
};

struct NamedTable {
    QString name;
    QTableWidget* el = nullptr;
};
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual std::vector<NamedTable> tables() = 0;
};

class MgtSource {
public:
    virtual ~MgtSource() = default;
    virtual void mgt() = 0;
};

struct ExportItem {
    QString label;
    QString sub;
    std::function<void()> fn;
};
class ExportSource {
public:
    virtual ~ExportSource() = default;
    virtual std::vector<ExportItem> exports() = 0;
};

// The calculation result for the batch command line: the engine's result as JSON, with the status
// and, when the input is incomplete, the warnings. Modules built on the screen kit offer it.
struct CalcWarning {
    std::string key;
    std::string message;
};
struct CalcOutcome {
    enum class Status { None, Ok, Input } status = Status::None;
    Json result;  // the engine's toJson; null when the engine gave none
    std::vector<CalcWarning> warnings;
};
class ResultSource {
public:
    virtual ~ResultSource() = default;
    virtual CalcOutcome outcome() const = 0;
};

struct ModuleRecord {
    std::string id;
    char letter = 0;
    std::string name;
    std::string nameEn;
    std::string nameHead;
    ModuleStatus status = ModuleStatus::Ready;
    std::string version;
    std::string updatedIn;
    std::string code;
    std::string subtitle;
    std::string summaryRe;
    bool noSummary = false;
    std::optional<CardIcon> icon;

    // Screen modules: build the screen inside the root and return the api. The root carries the
    // host's dialog layer (ModuleRoot::dialogs), where the module opens its boxes.
    std::function<std::unique_ptr<ModuleApi>(ModuleRoot& root)> mount;
    // Tool modules: open the module's own box in the given host (a floating box in the main window,
    // or the whole of a tool window).
    std::function<void(ModalHost& host)> dialog;

    // Set by the host.
    bool gated = false;

    bool isTool() const { return static_cast<bool>(dialog) && !mount; }
    bool ready() const { return status == ModuleStatus::Ready; }

    // A record carrying the identity of a known module.
    static ModuleRecord fromIdentity(const std::string& id);
};

}  // namespace kesto
