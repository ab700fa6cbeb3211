/*
 * Keeps one process-wide JSON record of the common settings, starting from the defaults, read from
 * and written to the settings store under a single key. restore rebuilds the record from the
 * defaults and then merges what is stored. set and replace run new values through capToBoxes, so
 * texts are cut to their slot's box length before they reach the record. nine projects out only
 * the default keys, while record exposes everything, including the brief's slot keys.
 */
#include "core/fields/common.h"

#include "base/jsonlimits.h"
#include "core/fields/fields.h"
#include "core/settingsstore.h"

namespace kesto {

namespace {
const char* kKey = "calc.common";
}

// A function-local static, so the one instance is built on the first call.
Common& Common::instance() {
    static Common c;
    return c;
}

Common::Common() : m_record(defaults()) {}

const Json& Common::defaults() {
    static const Json d = {
        {"projName", ""}, {"sido", "경기도"}, {"sigun", "화성"}, {"R", "C"}, {"IwGrade", "1"},
        {"B", 10},        {"D", 10},          {"zEave", 10},    {"GL", 0},
    };
    return d;
}

Json Common::nine() const {
    Json out = Json::object();
    // Takes the record's value whenever the key is present, whatever its type, and the default
    // otherwise. Other slot keys are dropped: a record {"B":12,"fe":200} gives B 12, the other
    // eight at their defaults, and no fe.
    for (const auto& [k, def] : defaults().items()) out[k] = m_record.contains(k) ? m_record[k] : def;
    return out;
}

void Common::restore() {
    m_record = defaults();
    auto text = SettingsStore::instance().get(kKey);
    if (!text) return;
    Json stored = parseOutsideJson(text->toStdString());
    // Only an object is merged; any other parse result leaves the record at the defaults.
    if (!stored.is_object()) return;
    // Only string and number values are taken. Arrays, objects, booleans and nulls are skipped,
    // and stored keys beyond the nine are kept beside them.
    for (const auto& [k, v] : stored.items())
        if (v.is_string() || v.is_number()) m_record[k] = v;
    // A record written before texts were capped may hold megabytes; it shrinks on the next save.
    fields::capToBoxes(m_record);
}

void Common::save() const {
    // Every calculation stores the site inputs here: written with the screen's autosave.
    SettingsStore::instance().setLater(kKey, QString::fromStdString(m_record.dump()));
}

void Common::set(const std::string& key, const Json& value) {
    // Wrapping the value in a one-key object lets capToBoxes find the key's box length; a bare
    // value would only get the general cap.
    Json one = Json::object();
    one[key] = value;
    fields::capToBoxes(one);
    m_record[key] = std::move(one[key]);
}

void Common::replace(const Json& record) {
    m_record = defaults();
    // Unlike restore, values of any type are taken here, and a non-object leaves the defaults.
    if (record.is_object())
        for (const auto& [k, v] : record.items()) m_record[k] = v;
    fields::capToBoxes(m_record);
}

QString Common::projName() const {
    auto it = m_record.find("projName");
    // Gives an empty QString when the key is missing or holds a non-string such as a number.
    return it != m_record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace kesto
