#pragma once
// GENCONN: the one connection to the analysis program that the whole suite shares. It holds the
// MAPI-Key (in memory; in the platform's credential store only while "이 PC 에 기억" is on), the last
// known state with its message, and the line a module shows when it cannot read the model.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/gen/genlink.h"

class QLabel;
class QWidget;

namespace kesto::gen {

enum class ConnState { None, Busy, Ok, NoKey, Auth, Offline, Fail };
std::string connStateName(ConnState s);
QString connMessage(ConnState s);

// The platform's protected credential store, one entry. Every answer comes asynchronously.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // found false with ok true: nothing stored. ok false: the store cannot be used (error says why).
    virtual void read(std::function<void(bool ok, bool found, QString key, QString error)> done) = 0;
    virtual void write(const QString& key, std::function<void(bool ok, QString error)> done) = 0;
    virtual void remove(std::function<void(bool ok, QString error)> done) = 0;
};
// QtKeychain under the entry "kesto.mapikey"; never falls back to a plain file.
std::unique_ptr<KeyStore> makeSystemKeyStore();

class GenConn : public QObject {
    Q_OBJECT
public:
    GenConn(std::unique_ptr<KeyStore> store, GenLink& link, QObject* parent = nullptr);
    ~GenConn() override;

    // Reads the remembered key and moves a key an earlier version left in the settings store.
    void load();
    bool loaded() const { return m_loaded; }

    bool has() const { return !m_key.trimmed().isEmpty(); }
    Cfg cfg() const { return Cfg{m_key.trimmed(), QString()}; }
    const QString& key() const { return m_key; }
    bool save() const { return m_save; }
    ConnState state() const { return m_state; }
    const QString& msg() const { return m_msg; }
    // Why remembering is off against the user's wish, or "" (the credential store failed).
    const QString& storeNote() const { return m_storeNote; }
    GenLink& link() { return m_link; }

    void setKey(const QString& key);
    void setSave(bool save);
    ConnState fail(ConnState s);
    ConnState fail(Kind k);
    void ok();
    void check();

    struct Route {
        QString head;
        QString link;
    };
    Route routeLine(std::optional<Kind> k = std::nullopt);
    // The route line as a label whose link calls goHome.
    QLabel* routeLabel(std::function<void()> goHome, std::optional<Kind> k = std::nullopt, QWidget* parent = nullptr);

signals:
    void changed();
    void keyLoaded();

private:
    void setState(ConnState s);
    void persist();
    void storeFailed(const QString& what, const QString& error);
    std::unique_ptr<KeyStore> m_store;
    GenLink& m_link;
    QString m_key;
    bool m_save = false;
    ConnState m_state = ConnState::None;
    QString m_msg;
    QString m_storeNote;
    bool m_loaded = false;
    // An entry of ours is in the credential store (found at start or written since): only then is
    // there anything to remove.
    bool m_stored = false;
    bool m_storing = false;
    bool m_storeDirty = false;
    unsigned m_checkGen = 0;
};

// The shared connection, created and loaded on first use.
GenConn& GENCONN();

// What stops a model reading before its contents are looked at: the program is not there, or the
// key was refused. Marks the connection so and gives its one-line message; empty when the reading
// came through.
QString readingBlocked(GenConn& conn, const ModelReading& r);

}  // namespace kesto::gen
