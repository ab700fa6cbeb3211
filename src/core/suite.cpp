/*
 * Keeps the module registry and drives which module the main window shows. registerModule records
 * modules in first-seen order and, in release builds, holds back ready modules below major version
 * 1 unless preview is on. A screen module is mounted once into a root from the UI, and its data is
 * saved as JSON text; later comparisons against that text decide whether the user changed
 * anything. open, openModule and home go through leaveAsk, which may ask before an unsaved result
 * is lost, then openNow or goHome switch the view. projModsDoc merges live data, pending entries
 * and kept entries into the project's module map.
 */
#include "core/suite.h"

#include "base/version.h"
#include "core/appidentity.h"
#include "core/cardicon.h"
#include "core/fields/common.h"
#include "core/settingsstore.h"
#include "core/state/statedoc.h"

namespace kesto {

// A function-local static gives one host per process, built on the first call with the default
// release flag.
Suite& SUITE() {
    static Suite s;
    return s;
}

bool Suite::defaultRelease() { return app::kReleaseBuild; }

Suite::Suite(bool release) : m_release(release), m_seen(app::kVersion) {}
Suite::~Suite() = default;

void Suite::registerModule(ModuleRecord rec) {
    if (rec.id.empty()) return;
    // In a release build, a Ready record of major version 0 becomes Soon, or stays Ready while
    // preview is on, and is marked gated so setPreview can flip it later.
    if (m_release && rec.status == ModuleStatus::Ready && majorVersion(rec.version) < 1) {
        rec.status = m_preview ? ModuleStatus::Ready : ModuleStatus::Soon;
        rec.gated = true;
    }
    if (!rec.icon) rec.icon = defaultCardIcon(rec.letter);
    if (!m_mods.count(rec.id)) m_order.push_back(rec.id);
    m_mods[rec.id] = std::move(rec);
}

const char* Suite::statusName(const ModuleRecord& r) {
    // A gated record reports "preview" whether it currently counts as ready or soon.
    if (r.gated) return "preview";
    return r.ready() ? "ready" : "soon";
}

const ModuleRecord* Suite::record(const std::string& id) const {
    auto it = m_mods.find(id);
    return it == m_mods.end() ? nullptr : &it->second;
}

std::vector<const ModuleRecord*> Suite::readyModules() const {
    std::vector<const ModuleRecord*> out;
    // Walks m_order rather than the map, so the result keeps registration order.
    for (const auto& id : m_order)
        if (const auto* r = record(id); r && r->ready()) out.push_back(r);
    return out;
}

std::vector<const ModuleRecord*> Suite::readyTools() const {
    std::vector<const ModuleRecord*> out;
    for (const auto* r : readyModules())
        if (r->isTool()) out.push_back(r);
    return out;
}

const ModuleRecord* Suite::active() const { return m_active.empty() ? nullptr : record(m_active); }

ModuleApi* Suite::api() const {
    if (m_active.empty()) return nullptr;
    auto it = m_mounted.find(m_active);
    // A module opened earlier keeps its mount after the user leaves, but this only answers for the
    // active one.
    return it == m_mounted.end() ? nullptr : it->second.api.get();
}

void Suite::seedSeenMap() { m_seen.seedIfEmpty(readyModules()); }

std::optional<std::string> Suite::mountSnapshot(const std::string& id) const {
    auto it = m_mounted.find(id);
    // Empty both when the id was never mounted and when no snapshot was taken.
    return it == m_mounted.end() ? std::nullopt : it->second.state0;
}

bool Suite::mounted(const std::string& id) const {
    auto it = m_mounted.find(id);
    // A Mounted entry can hold a null api when the record's mount returned none; that does not
    // count as mounted.
    return it != m_mounted.end() && it->second.api;
}

ModuleApi* Suite::apiOf(const std::string& id) const {
    auto it = m_mounted.find(id);
    return it == m_mounted.end() ? nullptr : it->second.api.get();
}

namespace {
// The module's data as compared with its snapshot; none when getState fails.
std::optional<std::string> currentData(const ModuleApi* api) {
    try {
        return state::dataOf(api->getState()).dump();
    } catch (...) {
        return std::nullopt;
    }
}
}  // namespace

void Suite::retakeSnapshot(const std::string& id) {
    auto it = m_mounted.find(id);
    if (it == m_mounted.end() || !it->second.api) return;
    // A failed read is stored as an empty object, so later comparisons still have a baseline.
    it->second.state0 = currentData(it->second.api.get()).value_or("{}");
}

bool Suite::touched(const std::string& id) const {
    const ModuleRecord* r = record(id);
    // Tools and records that are not ready never count as touched.
    if (!r || !r->ready() || r->isTool()) return false;
    if (const ModuleApi* a = apiOf(id)) {
        auto now = currentData(a);
        auto it = m_mounted.find(id);
        // If either the current data or the snapshot is missing, the module counts as untouched.
        return now && it->second.state0 && *now != *it->second.state0;
    }
    // An unmounted module is touched only through pending data.
    return m_pending.contains(id);
}

Json Suite::projModsDoc() const {
    Json mods = Json::object();
    for (const auto& id : m_order) {
        const ModuleRecord* r = record(id);
        const bool screen = r && r->ready() && !r->isTool();
        // A touched mounted screen writes its live data with the record's version; if reading
        // fails, it falls through to its kept entry below.
        if (screen && apiOf(id) && touched(id)) {
            if (auto data = currentData(apiOf(id))) {
                mods[id] = Json{{"version", r->version}, {"data", Json::parse(*data)}};
                continue;
            }
        }
        // Pending data is used only while no screen is mounted, since openNow erases it on the
        // first showing.
        if (screen && !apiOf(id) && m_pending.contains(id))
            mods[id] = m_pending.at(id);
        else if (m_kept.contains(id))
            mods[id] = m_kept.at(id);
    }
    // Kept entries of ids not in the order are appended, so a save does not lose them.
    for (const auto& [id, entry] : m_kept.items())
        if (!mods.contains(id)) mods[id] = entry;
    return mods;
}

bool Suite::hasInput(const std::string& id) const {
    if (touched(id)) return true;
    const ModuleRecord* r = record(id);
    // An untouched screen still holds input when the project kept data for it.
    return r && r->ready() && !r->isTool() && m_kept.contains(id);
}

void Suite::setPreview(bool on) {
    if (on == m_preview) return;
    if (!on) {
        // Project data of modules about to be held back again moves aside, to be saved as it is.
        for (const auto& id : m_order) {
            const ModuleRecord* r = record(id);
            if (!r || !r->gated) continue;
            if (m_pending.contains(id)) {
                m_kept[id] = m_pending[id];
                m_pending.erase(id);
            } else if (touched(id)) {
                if (auto data = currentData(apiOf(id))) m_kept[id] = Json{{"version", r->version}, {"data", Json::parse(*data)}};
            }
        }
        // Ending preview while a gated module is active returns home at once, without asking.
        if (const ModuleRecord* a = active(); a && a->gated) goHome();
    }
    m_preview = on;
    for (auto& [id, r] : m_mods)
        if (r.gated) r.status = on ? ModuleStatus::Ready : ModuleStatus::Soon;
    refresh();
}

void Suite::open(const std::string& id) {
    const ModuleRecord* r = record(id);
    if (!r || !r->ready() || !r->mount) return;
    if (!m_active.empty() && m_active != id) {
        leaveAsk([this, id] { openNow(id); });
        return;
    }
    openNow(id);
}

void Suite::openNow(const std::string& id) {
    const ModuleRecord* r = record(id);
    if (!r || !m_ui) return;
    m_seen.stamp(*r);
    m_active = id;
    Mounted& m = m_mounted[id];
    if (!m.root) {
        m.root = m_ui->createRoot(*r);
        m.api = r->mount(*m.root);
    }
    m_ui->showRoot(m.root);
    if (!m.api) return;
    m.api->setCommon(common());
    // The snapshot is taken before pending data is applied, so applied project data counts as a
    // change in touched.
    if (!m.state0) retakeSnapshot(id);
    if (m_pending.contains(id)) {
        Json entry = m_pending[id];
        m_pending.erase(id);
        // A broken pending record must not keep the module from opening: it keeps its own state.
        try {
            Json flat = common();
            // Common values form the base and the entry's data keys overwrite them: common {a:1}
            // with data {a:2,b:3} gives {a:2,b:3}.
            if (entry.is_object() && entry.contains("data") && entry["data"].is_object())
                for (const auto& [k, v] : entry["data"].items()) flat[k] = v;
            m.api->setState(flat);
            m.api->calc();
        } catch (...) {
        }
    }
    setView(View::Module);
}

void Suite::openModule(const std::string& id) {
    const ModuleRecord* r = record(id);
    if (!r || !r->ready()) return;
    // A tool opens as a box in the floating host and never becomes the active module.
    if (r->isTool()) {
        m_seen.stamp(*r);
        if (m_ui) {
            r->dialog(m_ui->floatingHost());
            if (m_view == View::Home) m_ui->viewChanged(View::Home);
        }
        return;
    }
    open(id);
}

void Suite::openToolWindow(const std::string& id) {
    const ModuleRecord* r = record(id);
    if (!r || !r->ready() || !r->isTool() || !m_ui) return;
    // When no separate window can be made, an error toast is shown and the tool opens as a
    // floating box in this window.
    if (m_ui->openToolWindow(*r)) {
        m_seen.stamp(*r);
        if (m_view == View::Home) m_ui->viewChanged(View::Home);
        return;
    }
    m_ui->toast(QStringLiteral("도구 창을 열 수 없어 이 창 안에 엽니다"), true);
    openModule(id);
}

void Suite::leaveAsk(std::function<void()> proceed) {
    ModuleApi* a = api();
    // Goes on without asking when there is no active api or result, the result is saved, or there
    // is no UI to ask with.
    if (!a || !a->hasResult() || a->saved || !m_ui) {
        proceed();
        return;
    }
    m_ui->ask(QStringLiteral("이동할까요?"),
              QStringLiteral("계산 결과가 있습니다. 저장하지 않고 이동하면 결과가 화면에서 사라집니다. 입력값은 그대로 남습니다."),
              QStringLiteral("이동"), QStringLiteral("머무르기"), false,
              [proceed](bool go) {
                  // Declining leaves the active module and view as they are.
                  if (go) proceed();
              });
}

void Suite::home() {
    if (m_view == View::Module) {
        leaveAsk([this] { goHome(); });
        return;
    }
    goHome();
}

void Suite::goHome() {
    // Leaving a module ends its turn as the active one, so opening another later does not ask again.
    m_active.clear();
    setView(View::Home);
}

void Suite::setView(View view, std::optional<ReportMode> mode) {
    // The screen being left may still hold an autosave waiting for typing to pause.
    SettingsStore::instance().flush();
    // The mode is stored even when the view change below is refused.
    if (mode) m_reportMode = *mode;
    if (view == View::Report) {
        ModuleApi* a = api();
        // A report needs an active module whose canReport approves; otherwise the view stays and
        // the message is toasted.
        if (!a) return;
        ReportCheck c = a->canReport();
        if (!c.ok) {
            if (m_ui) m_ui->toast(c.msg, true);
            return;
        }
    }
    // The module view is refused when no module is active or it has no api.
    if (view == View::Module && !api()) return;
    m_view = view;
    if (m_ui) m_ui->viewChanged(view);
}

void Suite::syncCommon(const Json& input) {
    if (!input.is_object()) return;
    Common& c = COMMON();
    bool changed = false;
    // Only keys present in Common's defaults are taken from input, and other keys are ignored.
    for (const auto& [k, def] : Common::defaults().items()) {
        auto it = input.find(k);
        if (it == input.end()) continue;
        // Any present key marks a change, even if its value is the same, so the store is saved.
        c.set(k, *it);
        changed = true;
    }
    if (!changed) return;
    c.save();
    if (m_ui) m_ui->refreshHeader();
}

void Suite::refresh() {
    if (!m_ui) return;
    m_ui->refreshHeader();
    if (m_view == View::Home) m_ui->viewChanged(View::Home);
}

Json Suite::common() const { return COMMON().nine(); }

}  // namespace kesto
