/*
 * Records, per module id, the version text under which each module was last opened, kept as one
 * JSON object in the settings store. Every call reads the whole map afresh and stamp rewrites it
 * whole, so windows sharing the store see each other's stamps. stampFor picks the later of the
 * suite version and the module's updatedIn, and isUpdated compares the stored stamp with updatedIn
 * to decide the pill.
 */
#include "core/seenmap.h"

#include "base/json.h"
#include "base/jsonlimits.h"
#include "base/version.h"
#include "core/module.h"
#include "core/settingsstore.h"

namespace kesto {

namespace {
const char* kKey = "calc.seen";
}

SeenMap::SeenMap(std::string suiteVersion) : m_suiteVersion(std::move(suiteVersion)) {}

std::map<std::string, std::string> SeenMap::read() const {
    std::map<std::string, std::string> out;
    auto text = SettingsStore::instance().get(kKey);
    if (!text) return out;
    Json j = parseOutsideJson(text->toStdString());
    if (!j.is_object()) return out;
    for (const auto& [k, v] : j.items())
        if (v.is_string()) out[k] = v.get<std::string>();
    return out;
}

void SeenMap::write(const std::map<std::string, std::string>& m) const {
    Json j = Json::object();
    for (const auto& [k, v] : m) j[k] = v;
    SettingsStore::instance().set(kKey, QString::fromStdString(j.dump()));
}

std::string SeenMap::stampFor(const ModuleRecord& rec) const {
    // Example: suite "1.4.2" and updatedIn "1.5.0" give "1.5.0", so after opening, isUpdated finds
    // nothing newer.
    if (!rec.updatedIn.empty() && compareVersions(m_suiteVersion, rec.updatedIn) < 0) return rec.updatedIn;
    return m_suiteVersion;
}

void SeenMap::stamp(const ModuleRecord& rec) const {
    auto m = read();
    m[rec.id] = stampFor(rec);
    write(m);
}

void SeenMap::seedIfEmpty(const std::vector<const ModuleRecord*>& ready) const {
    if (!read().empty()) return;
    std::map<std::string, std::string> m;
    for (const auto* r : ready) m[r->id] = stampFor(*r);
    if (!m.empty()) write(m);
}

bool SeenMap::isUpdated(const ModuleRecord& rec) const {
    if (!rec.ready()) return false;
    auto m = read();
    // An empty map (first run, or an unreadable store) shows no pills. In a non-empty map, a
    // missing id counts as updated.
    if (m.empty()) return false;
    auto it = m.find(rec.id);
    if (it == m.end()) return true;
    return !rec.updatedIn.empty() && compareVersions(it->second, rec.updatedIn) < 0;
}

}  // namespace kesto
