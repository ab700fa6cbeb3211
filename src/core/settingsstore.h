#pragma once
// The per-user settings store. Every value is text (JSON where structured). Every access is guarded:
// when the store cannot be read or written the program goes on with defaults and only loses
// persistence.
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace kesto {

class SettingsStore {
public:
    // The store of this user. Tool windows and the main window share it.
    static SettingsStore& instance();

    // Absent when the key is missing, the store is unavailable, or the value is not text.
    std::optional<QString> get(const QString& key) const;
    // Returns false when the value could not be kept.
    bool set(const QString& key, const QString& value);
    bool remove(const QString& key);
    bool available() const;

    // Re-reads what other windows may have written.
    void reload();

    ~SettingsStore();

private:
    SettingsStore();
    bool commit();
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace kesto
