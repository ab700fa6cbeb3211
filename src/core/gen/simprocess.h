#pragma once
// Test helper: the loopback simulator of the analysis program as a child process on a free port.
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <functional>

#include "base/json.h"
#include "core/gen/genconn.h"

namespace kesto::gen::test {

class SimProcess {
public:
    explicit SimProcess(QString key = QStringLiteral("SIM-KEY-5a1e"));
    ~SimProcess();
    bool running() const { return m_port > 0 && m_proc.state() == QProcess::Running; }
    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/gen").arg(m_port); }
    const QString& key() const { return m_key; }
    // A control request to /_sim/..., answered synchronously (the event loop runs meanwhile).
    Json control(const QByteArray& method, const QString& path, const Json& body = Json());
    Json fault(const Json& f) { return control("POST", "/_sim/fault", f); }
    Json model() { return control("GET", "/_sim/model"); }
    void stop();

private:
    QProcess m_proc;
    QNetworkAccessManager m_nam;
    QString m_key;
    int m_port = 0;
};

// A credential store in memory that can be told to fail like a machine without one. Answers come
// from the event loop, as the platform's do.
class MemoryKeyStore : public KeyStore {
public:
    struct Shared {
        bool broken = false;
        std::optional<QString> entry;
        int writes = 0;
        int removes = 0;  // attempts, a broken store's included
    };
    explicit MemoryKeyStore(std::shared_ptr<Shared> s) : m_s(std::move(s)) {}
    void read(std::function<void(bool, bool, QString, QString)> done) override;
    void write(const QString& key, std::function<void(bool, QString)> done) override;
    void remove(std::function<void(bool, QString)> done) override;

private:
    std::shared_ptr<Shared> m_s;
};

// Runs the event loop until pred holds or ms have passed.
bool waitFor(const std::function<bool()>& pred, int ms = 10000);

}  // namespace kesto::gen::test
