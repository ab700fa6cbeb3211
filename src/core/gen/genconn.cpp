/*
 * Holds the one shared connection to the analysis program's API: the key in memory, optionally
 * mirrored into the platform credential store through a KeyStore, and the last check result with
 * its user message. load reads the stored entry once and moves any key left in the plain settings
 * store. setKey and setSave then call persist, which runs one store job at a time using the
 * m_storing and m_storeDirty flags. check probes the gateway through GenLink and tags each probe
 * with m_checkGen, so answers meant for a replaced key are dropped.
 */
#include "core/gen/genconn.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "core/settingsstore.h"

namespace kesto::gen {

namespace {

const char* kService = "kesto";
const char* kEntry = "kesto.mapikey";
const char* kOldSetting = "slab.mapikey";

// Adapts QtKeychain's asynchronous jobs to the KeyStore callbacks. prepare sets every job to
// delete itself after it finishes.
class SystemKeyStore : public KeyStore {
public:
    // Maps three outcomes: NoError gives ok and found with the text; EntryNotFound gives ok but
    // not found, so a missing entry is not an error; any other error gives not ok with the store's
    // error string.
    void read(std::function<void(bool, bool, QString, QString)> done) override {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService));
        prepare(job);
        // Using the job as the connection context ties the lambda's lifetime to the job.
        QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* j) {
            auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
            if (r->error() == QKeychain::NoError) done(true, true, r->textData(), QString());
            else if (r->error() == QKeychain::EntryNotFound) done(true, false, QString(), QString());
            else done(false, false, QString(), r->errorString());
        });
        job->start();
    }
    void write(const QString& key, std::function<void(bool, QString)> done) override {
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService));
        prepare(job);
        job->setTextData(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* j) {
            done(j->error() == QKeychain::NoError, j->errorString());
        });
        job->start();
    }
    // EntryNotFound counts as success, so removing an entry that is already gone still reports ok.
    void remove(std::function<void(bool, QString)> done) override {
        auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService));
        prepare(job);
        QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* j) {
            done(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound, j->errorString());
        });
        job->start();
    }

private:
    // Read, write and remove all address the same service and entry name, so they work on one
    // slot.
    static void prepare(QKeychain::Job* job) {
        job->setAutoDelete(true);
        job->setKey(QString::fromLatin1(kEntry));
        // A plain-text fallback would put the key in a file; the key then stays in memory instead.
        job->setInsecureFallback(false);
    }
};

}  // namespace

std::unique_ptr<KeyStore> makeSystemKeyStore() { return std::make_unique<SystemKeyStore>(); }

// The return after the switch covers values outside the enum and reports them as "fail".
std::string connStateName(ConnState s) {
    switch (s) {
    case ConnState::None: return "none";
    case ConnState::Busy: return "busy";
    case ConnState::Ok: return "ok";
    case ConnState::NoKey: return "nokey";
    case ConnState::Auth: return "auth";
    case ConnState::Offline: return "offline";
    case ConnState::Fail: return "fail";
    }
    return "fail";
}

QString connMessage(ConnState s) {
    switch (s) {
    case ConnState::None: return QString();
    case ConnState::Busy: return QStringLiteral("확인 중");
    case ConnState::Ok: return QStringLiteral("연결됨");
    case ConnState::NoKey: return QStringLiteral("MAPI-Key 를 붙여 넣으십시오");
    case ConnState::Auth:
        return QStringLiteral("키가 거부됐습니다. MIDAS Gen NX 「MIDAS API」 창의 MAPI-Key 를 다시 붙여 넣으십시오");
    case ConnState::Offline:
        return QStringLiteral("MIDAS Gen NX 가 연결돼 있지 않습니다. 「MIDAS API」 창에서 Connect 를 누르십시오");
    case ConnState::Fail: return QStringLiteral("서버에 닿지 못했습니다. 네트워크를 확인하십시오");
    }
    return QString();
}

// Takes ownership of the store. The link is held by reference, so it must outlive this object.
GenConn::GenConn(std::unique_ptr<KeyStore> store, GenLink& link, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_link(link) {}

GenConn::~GenConn() = default;

void GenConn::load() {
    // The store answers later; the guard drops the answer if this object has been destroyed by
    // then.
    QPointer<GenConn> self(this);
    m_store->read([self](bool ok, bool found, QString stored, QString error) {
        if (!self) return;
        // Whatever else happens, a key left in the plain settings store by an earlier version goes.
        const std::optional<QString> old = SettingsStore::instance().get(kOldSetting);
        if (old) SettingsStore::instance().remove(kOldSetting);
        // Set even when the stored text is blank, so a later persist with remembering off still
        // removes the entry.
        self->m_stored = ok && found;
        if (ok && found && !stored.trimmed().isEmpty()) {
            // A key the user typed before the answer arrived wins over the stored one. Finding an
            // entry means remembering was on.
            if (self->m_key.isEmpty()) self->m_key = stored;
            self->m_save = true;
        } else if (old && !old->trimmed().isEmpty()) {
            if (self->m_key.isEmpty()) self->m_key = old->trimmed();
            self->m_save = true;
            // When the store could not be read, the old key is not written. storeFailed turns
            // remembering off and says why.
            if (ok) self->persist();
            else self->storeFailed(QStringLiteral("이전 버전의 키를 이 PC 에 옮기지 못했습니다"), error);
        }
        // Set whatever the outcome, so anything waiting on loaded() does not hang when the store
        // fails.
        self->m_loaded = true;
        emit self->keyLoaded();
        emit self->changed();
    });
}

// The key is kept as typed; has(), cfg() and persist trim it before use.
void GenConn::setKey(const QString& key) {
    m_key = key;
    ++m_checkGen;  // an answer still on its way belongs to the old key
    // The previous check result described the old key, so the state goes back to None with no
    // message.
    m_state = ConnState::None;
    m_msg.clear();
    persist();
    emit changed();
}

void GenConn::setSave(bool save) {
    m_save = save;
    // Turning remembering on clears the old note, so only a new failure shows one.
    if (save) m_storeNote.clear();
    persist();
    emit changed();
}

void GenConn::persist() {
    // One store job at a time, always with the latest key and choice: typing fires a change per key.
    if (m_storing) {
        m_storeDirty = true;
        return;
    }
    // Only a non-blank key is written; a blank key with remembering on leads to removal, like
    // remembering off.
    const bool wanted = m_save && has();
    // Nothing of ours in the store: nothing to remove, nothing to say.
    if (!wanted && !m_stored) return;
    m_storing = true;
    m_storeDirty = false;
    QPointer<GenConn> self(this);
    // On success m_stored follows the request: true after a write, false after a removal. On
    // failure it keeps its old value.
    auto finish = [self, wanted](bool ok, QString error) {
        if (!self) return;
        self->m_storing = false;
        if (ok) self->m_stored = wanted;
        // A failed write turns remembering off through storeFailed. A failed removal only sets a
        // note and leaves m_save as it was.
        if (!ok && wanted) self->storeFailed(QStringLiteral("이 PC 에 기억할 수 없습니다"), error);
        else if (!ok) self->m_storeNote = QStringLiteral("이 PC 에 저장된 키를 지우지 못했습니다 (%1)").arg(error);
        // Changes made while the job ran are stored now with the latest values. Example:
        // setKey("N") starts a write; setKey("NEW-KEY-88") only marks the state dirty; once the
        // first write finishes, a second write stores "NEW-KEY-88".
        if (self->m_storeDirty) self->persist();
        emit self->changed();
    };
    if (wanted) m_store->write(m_key.trimmed(), [finish](bool ok, QString e) { finish(ok, e); });
    else m_store->remove([finish](bool ok, QString e) { finish(ok, e); });
}

// Forces m_save off, so later persist calls write nothing and only remove an entry if one is
// known.
void GenConn::storeFailed(const QString& what, const QString& error) {
    m_save = false;
    m_storeNote = what + QStringLiteral(": 보안 저장소를 쓸 수 없습니다") +
                  (error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(error)) +
                  QStringLiteral(". 키는 프로그램을 닫을 때까지만 기억합니다.");
    emit changed();
}

void GenConn::setState(ConnState s) {
    m_state = s;
    m_msg = connMessage(s);
    emit changed();
}

ConnState GenConn::fail(ConnState s) {
    // Any state other than NoKey, Auth or Offline collapses to Fail, so fail(Ok) or fail(Busy)
    // gives Fail.
    if (s != ConnState::NoKey && s != ConnState::Auth && s != ConnState::Offline) s = ConnState::Fail;
    setState(s);
    return s;
}

ConnState GenConn::fail(Kind k) {
    return fail(k == Kind::Auth ? ConnState::Auth : k == Kind::Offline ? ConnState::Offline : ConnState::Fail);
}

void GenConn::ok() { setState(ConnState::Ok); }

void GenConn::check() {
    if (!has()) {
        fail(ConnState::NoKey);
        return;
    }
    setState(ConnState::Busy);
    // The generation is captured here and compared when the answer arrives. A later check or
    // setKey bumps it, which makes this answer stale.
    const unsigned gen = ++m_checkGen;
    QPointer<GenConn> self(this);
    m_link.fetchPath(cfg(), "/db/UNIT", [self, gen](CallResult r) {
        if (!self || gen != self->m_checkGen) return;
        // An answer that is not the gateway's JSON (a proxy's error page, a wrong address) is not a
        // connection, even though it came from somewhere.
        if (r.kind == Kind::Auth || r.kind == Kind::Offline || r.kind == Kind::Fail || r.kind == Kind::None)
            self->fail(r.kind);
        else
            self->ok();
    });
}

// Passing a kind first updates the shared state. The heading then comes from m_state; Fail, None,
// Ok and Busy all get the default heading.
GenConn::Route GenConn::routeLine(std::optional<Kind> k) {
    if (k) fail(*k);
    QString head;
    switch (m_state) {
    case ConnState::NoKey: head = QStringLiteral("Gen 연결이 없습니다"); break;
    case ConnState::Auth: head = QStringLiteral("키가 거부됐습니다"); break;
    case ConnState::Offline: head = QStringLiteral("MIDAS Gen NX 가 연결돼 있지 않습니다"); break;
    default: head = QStringLiteral("Gen 을 읽지 못했습니다"); break;
    }
    return Route{head, QStringLiteral("홈에서 연결을 설정합니다")};
}

QLabel* GenConn::routeLabel(std::function<void()> goHome, std::optional<Kind> k, QWidget* parent) {
    const Route r = routeLine(k);
    auto* label = new QLabel(parent);
    label->setObjectName("gen-route");
    // Both texts are escaped before they go into rich text. The link target "home" is ignored; any
    // activation calls goHome.
    label->setTextFormat(Qt::RichText);
    label->setText(r.head.toHtmlEscaped() + QStringLiteral(" - <a href=\"home\">") + r.link.toHtmlEscaped() +
                   QStringLiteral("</a>"));
    // The label is the context, so the connection ends with the label. Without a parent, the
    // caller owns the label.
    connect(label, &QLabel::linkActivated, label, [goHome](const QString&) {
        if (goHome) goHome();
    });
    return label;
}

// Created on the first call and never deleted; a function-local static is initialised once even
// under concurrent calls.
GenConn& GENCONN() {
    static GenConn* conn = [] {
        auto* c = new GenConn(makeSystemKeyStore(), GenLink::instance());
        // The credential store is read once the event loop runs, after the window's first paint:
        // its service (D-Bus, the system vault) costs start-up time, and the bar waits for the key anyway.
        QTimer::singleShot(0, c, [c] { c->load(); });
        return c;
    }();
    return *conn;
}

QString readingBlocked(GenConn& conn, const ModelReading& r) {
    if (!r.offline && !r.keyRefused()) return {};
    // Offline takes precedence when the reading is both offline and refused.
    const Kind k = r.offline ? Kind::Offline : Kind::Auth;
    conn.fail(k);
    return conn.routeLine(k).head;
}

}  // namespace kesto::gen
