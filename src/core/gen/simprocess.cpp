/*
 * Test helpers around a simulator of the analysis program. SimProcess starts the simulator on port
 * 0, reads the port it reports from its first output, and sends it control requests that block
 * until answered. MemoryKeyStore answers reads, writes and removes from shared in-memory state
 * through the event loop. waitFor spins the event loop until a condition holds.
 */
#include "core/gen/simprocess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include "base/jsonlimits.h"
#include "core/testsupport/testpaths.h"

namespace kesto::gen::test {

SimProcess::SimProcess(QString key) : m_key(std::move(key)) {
    m_proc.setProgram(QString::fromStdString(kesto::testpaths::mapisim()));
    m_proc.setArguments({"--port", "0", "--key", m_key, "--exit-on-eof"});
    m_proc.setProcessChannelMode(QProcess::SeparateChannels);
    m_proc.start();
    // If the process has not started within 5 s, the port stays 0 and running() is false.
    if (!m_proc.waitForStarted(5000)) return;
    QByteArray out;
    QDeadlineTimer deadline(5000);
    // Reads standard output until a newline arrives. The deadline's remaining time bounds the
    // whole wait to 5 s.
    while (!out.contains('\n') && !deadline.hasExpired() && m_proc.waitForReadyRead(int(deadline.remainingTime())))
        out += m_proc.readAllStandardOutput();
    auto m = QRegularExpression("PORT (\\d+)").match(QString::fromUtf8(out));
    // Without a "PORT n" match the port stays 0.
    if (m.hasMatch()) m_port = m.captured(1).toInt();
}

SimProcess::~SimProcess() { stop(); }

void SimProcess::stop() {
    // A stopped process returns at once, so the destructor's call after an explicit stop does
    // nothing.
    if (m_proc.state() == QProcess::NotRunning) return;
    m_proc.closeWriteChannel();  // the simulator ends at the end of its input
    // Waits 3 s for the simulator to exit on its own, then kills it and waits up to 2 s more.
    if (!m_proc.waitForFinished(3000)) {
        m_proc.kill();
        m_proc.waitForFinished(2000);
    }
}

Json SimProcess::control(const QByteArray& method, const QString& path, const Json& body) {
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The simulator's server refuses a POST or PUT without a body (400), so such a control request
    // would do nothing without anyone noticing: send an empty object instead.
    const bool needsBody = method == "POST" || method == "PUT";
    const Json sent = body.is_null() && needsBody ? Json::object() : body;
    // A null body means a request with no body at all; this holds only for methods other than POST
    // and PUT.
    QNetworkReply* reply = sent.is_null() ? m_nam.sendCustomRequest(req, method)
                                          : m_nam.sendCustomRequest(req, method, QByteArray::fromStdString(sent.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The local event loop runs until the reply finishes, so other events are processed while the
    // caller waits.
    if (!reply->isFinished()) loop.exec();
    const QByteArray raw = reply->readAll();
    reply->deleteLater();
    Json j = parseOutsideJson(std::string_view(raw.constData(), static_cast<size_t>(raw.size())));
    // An empty or unparsable reply comes back as null.
    return j.is_discarded() ? Json() : j;
}

void MemoryKeyStore::read(std::function<void(bool, bool, QString, QString)> done) {
    auto s = m_s;
    // The 1 ms timer answers through the event loop. The shared state is captured, so it outlives
    // the store object.
    QTimer::singleShot(1, [s, done] {
        if (s->broken) done(false, false, QString(), QStringLiteral("No keychain service available"));
        else done(true, s->entry.has_value(), s->entry.value_or(QString()), QString());
    });
}

void MemoryKeyStore::write(const QString& key, std::function<void(bool, QString)> done) {
    auto s = m_s;
    QTimer::singleShot(1, [s, key, done] {
        if (s->broken) return done(false, QStringLiteral("No keychain service available"));
        s->entry = key;
        ++s->writes;
        done(true, QString());
    });
}

void MemoryKeyStore::remove(std::function<void(bool, QString)> done) {
    auto s = m_s;
    QTimer::singleShot(1, [s, done] {
        // Counted before the broken check, so failed attempts are included.
        ++s->removes;
        if (s->broken) return done(false, QStringLiteral("No keychain service available"));
        s->entry.reset();
        done(true, QString());
    });
}

// Processes events until pred holds or ms pass, and returns pred's final result.
bool waitFor(const std::function<bool()>& pred, int ms) { return QTest::qWaitFor(pred, ms); }

}  // namespace kesto::gen::test
