#pragma once
// The module host (SUITE): the registry of modules, the three views of the main window, and the
// fixed contract by which it drives a mounted screen module. The widgets are behind SuiteUi so the
// host's rules read in one place.
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/module.h"
#include "core/seenmap.h"

namespace kesto {

enum class View { Home, Module, Report };
enum class ReportMode { Full, Summary };

// What the host needs from the window that shows it.
class SuiteUi {
public:
    virtual ~SuiteUi() = default;
    // A fresh root for a screen module's first opening, labelled "mroot-" + id.
    virtual ModuleRoot* createRoot(const ModuleRecord& rec) = 0;
    virtual void showRoot(ModuleRoot* root) = 0;
    virtual void ask(const QString& title, const QString& message, const QString& okText,
                     const QString& cancelText, bool danger, std::function<void(bool)> answer) = 0;
    virtual void toast(const QString& message, bool error) = 0;
    virtual void notice(const QString& title, const QString& message) = 0;
    virtual void viewChanged(View view) = 0;
    virtual void refreshHeader() = 0;
    // Opens (or focuses) the tool's own window; false when no window can be made.
    virtual bool openToolWindow(const ModuleRecord& rec) = 0;
    // The box host for tools opened as a floating box inside this window.
    virtual ModalHost& floatingHost() = 0;
};

class Suite {
public:
    explicit Suite(bool release = defaultRelease());
    ~Suite();
    static bool defaultRelease();

    void setUi(SuiteUi* ui) { m_ui = ui; }
    // A window going away lets go of the host only if it is the one the host talks to.
    void dropUi(SuiteUi* ui) {
        if (m_ui == ui) m_ui = nullptr;
    }
    bool release() const { return m_release; }

    // Preview ("개발 중 모듈 표시", `kesto --preview`): the modules the release gate holds back are
    // offered too. The gate itself stays: a gated record keeps its mark and goes back to `soon` when
    // preview ends; its project data is kept aside then, so no save drops it.
    void setPreview(bool on);
    bool preview() const { return m_preview; }
    // "ready", "preview" (held back by the release gate) or "soon".
    static const char* statusName(const ModuleRecord& r);

    // C++ reserves "register": this is the host's register. Re-registering an id keeps its first
    // position in the order and the later record.
    void registerModule(ModuleRecord rec);

    const std::vector<std::string>& order() const { return m_order; }
    const ModuleRecord* record(const std::string& id) const;
    std::vector<const ModuleRecord*> readyModules() const;
    std::vector<const ModuleRecord*> readyTools() const;

    const ModuleRecord* active() const;
    ModuleApi* api() const;
    View view() const { return m_view; }
    ReportMode reportMode() const { return m_reportMode; }

    // Opens a ready screen module; unknown, gated and tool ids are ignored.
    void open(const std::string& id);
    // The one way to open a module from the home screen or a menu.
    void openModule(const std::string& id);
    void openToolWindow(const std::string& id);
    void home();
    void leaveAsk(std::function<void()> proceed);
    void setView(View view, std::optional<ReportMode> mode = std::nullopt);
    void syncCommon(const Json& input);
    void refresh();
    Json common() const;

    SeenMap& seen() { return m_seen; }
    const SeenMap& seen() const { return m_seen; }
    void seedSeenMap();

    // The module's data (no common or "_" keys) as JSON text right after its first mount.
    std::optional<std::string> mountSnapshot(const std::string& id) const;
    void retakeSnapshot(const std::string& id);
    bool mounted(const std::string& id) const;
    ModuleApi* apiOf(const std::string& id) const;

    // Project data for modules not yet opened in this run (id → {version, data}); an entry is
    // applied and removed when its module is first shown.
    Json& pending() { return m_pending; }
    const Json& pending() const { return m_pending; }

    // Project data for modules whose screen does not show it (id → {version, data}): at start the
    // current project's, since the screens show their own last inputs; after a project switch the
    // entries no screen took (a module that refused them, or one this build does not offer).
    Json& kept() { return m_kept; }
    const Json& kept() const { return m_kept; }

    // A ready screen module whose inputs differ from its mount snapshot, or that has pending data.
    bool touched(const std::string& id) const;
    // The project's modules: each touched module's {version, data}, else its pending entry, else its
    // kept entry, in registration order (kept entries of unregistered ids last). A save never drops
    // module data the user did not replace.
    Json projModsDoc() const;
    // The current project holds input for the module.
    bool hasInput(const std::string& id) const;

private:
    struct Mounted {
        ModuleRoot* root = nullptr;
        std::unique_ptr<ModuleApi> api;
        std::optional<std::string> state0;
    };
    void openNow(const std::string& id);
    void goHome();

    bool m_release;
    bool m_preview = false;
    SuiteUi* m_ui = nullptr;
    std::map<std::string, ModuleRecord> m_mods;
    std::map<std::string, Mounted> m_mounted;
    std::vector<std::string> m_order;
    std::string m_active;
    View m_view = View::Home;
    ReportMode m_reportMode = ReportMode::Full;
    SeenMap m_seen;
    Json m_pending = Json::object();
    Json m_kept = Json::object();
};

// The process's host, used by the window shell and by module registration.
Suite& SUITE();

}  // namespace kesto
