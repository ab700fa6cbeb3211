#include "core/settingsstore.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>
#include <QTimer>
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

SettingsStore::~SettingsStore() {
    if (m_pending) commit();
}

QString SettingsStore::fileName() const { return m_settings->fileName(); }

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
    // One write takes everything kept so far.
    m_pending = false;
    if (m_quiet) m_quiet->stop();
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool SettingsStore::set(const QString& key, const QString& value) {
    if (!m_settings->isWritable()) return false;
    m_settings->setValue(key, value);
    return commit();
}

// Each write of the file is synced to the disk and costs milliseconds; an autosave on every keystroke
// would spend them on each one.
bool SettingsStore::setLater(const QString& key, const QString& value) {
    if (!m_settings->isWritable()) return false;
    m_settings->setValue(key, value);
    m_pending = true;
    schedule();
    return true;
}

void SettingsStore::schedule() {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an event loop on this thread nothing would ever come back to write: write now.
    if (!app || QThread::currentThread() != app->thread()) {
        commit();
        return;
    }
    if (!m_quiet) {
        m_quiet = new QTimer(app);
        m_quiet->setSingleShot(true);
        m_quiet->setInterval(kQuietMs);
        QObject::connect(m_quiet, &QTimer::timeout, app, [this] { flush(); });
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { flush(); });
        QObject::connect(app, &QObject::destroyed, [this] { flush(); });
    }
    m_quiet->start();  // restarts: the write waits for the pause
}

bool SettingsStore::flush() {
    if (!m_pending) return m_settings->status() == QSettings::NoError;
    return commit();
}

bool SettingsStore::remove(const QString& key) {
    if (!m_settings->isWritable()) return false;
    m_settings->remove(key);
    return commit();
}

void SettingsStore::reload() { commit(); }

}  // namespace kesto
