#include "core/settingsstore.h"

#include <QSettings>
#include <QVariant>

#include "core/appidentity.h"

namespace kesto {

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

// An INI file in the user's configuration folder: plain text that an office can inspect, and the same
// format on every platform. Tests point XDG_CONFIG_HOME at a temporary folder.
SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "KESTO", "kesto")) {
    // Keys like "calc.common" must stay flat; QSettings would read '/' as a group separator only.
    m_settings->setFallbacksEnabled(false);
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::available() const {
    return m_settings->status() != QSettings::AccessError && m_settings->isWritable();
}

std::optional<QString> SettingsStore::get(const QString& key) const {
    if (m_settings->status() == QSettings::AccessError) return std::nullopt;
    QVariant v = m_settings->value(key);
    if (!v.isValid() || v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

bool SettingsStore::commit() {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool SettingsStore::set(const QString& key, const QString& value) {
    if (!m_settings->isWritable()) return false;
    m_settings->setValue(key, value);
    return commit();
}

bool SettingsStore::remove(const QString& key) {
    if (!m_settings->isWritable()) return false;
    m_settings->remove(key);
    return commit();
}

void SettingsStore::reload() { m_settings->sync(); }

}  // namespace kesto
