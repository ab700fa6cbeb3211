#pragma once
// The per-user settings store. Every value is text (JSON where structured). Every access is guarded:
// when the store cannot be read or written the program goes on with defaults and only loses
// persistence.
#include <QPointer>
#include <QString>
#include <QTimer>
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
    // Returns false when the value could not be kept. Writes the file now, with anything set later
    // that is still waiting.
    bool set(const QString& key, const QString& value);
    // For autosaves that follow every keystroke: the value is kept at once (get() sees it) and the
    // file is written once the changes pause for kQuietMs, at flush(), or when the program quits,
    // whichever comes first. False when the store cannot be written.
    bool setLater(const QString& key, const QString& value);
    // Writes what setLater kept (leaving a module, closing a window, quitting). False when the file
    // could not be written.
    bool flush();
    // Values kept by setLater that are not in the file yet.
    bool pending() const { return m_pending; }
    static constexpr int kQuietMs = 400;
    bool remove(const QString& key);
    bool available() const;
    // The file behind the store. Opening another QSettings on it writes what setLater kept.
    QString fileName() const;

    // Re-reads what other windows may have written.
    void reload();

    ~SettingsStore();

private:
    SettingsStore();
    bool commit();
    void schedule();
    std::unique_ptr<QSettings> m_settings;
    QPointer<QTimer> m_quiet;  // lives with the application; absent without one
    bool m_pending = false;
};

}  // namespace kesto
