/*
 * Reads the member-force table in chunks of element ids, one POST to /post/TABLE at a time, and
 * merges each chunk's rows into one table. readForces builds a shared Run that holds the request,
 * the chunks, the callbacks and the growing result. step sends the next chunk, and its reply
 * callback calls step again, so the Run stays alive while a request is under way. finish is the
 * one place done is called, after the first failure or the last chunk.
 */
#include "core/gen/genforces.h"

#include <QPointer>
#include <memory>

namespace kesto::gen {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

struct Run {
    QPointer<QObject> context;
    QPointer<GenConn> conn;
    ForceReadRequest req;
    std::vector<std::vector<long long>> chunks;
    std::size_t next = 0;
    ForceProgress progress;
    std::function<void(ForceRead)> done;
    ForceRead out;
};

void finish(const std::shared_ptr<Run>& run) {
    ForceRead r = std::move(run->out);
    // Reports the number of chunks planned, even when the run stopped early.
    r.chunks = static_cast<int>(run->chunks.size());
    // With no failure and no rows, the message tells the user the table came back empty, in
    // service or design wording. ok is true exactly when no message was set.
    if (r.message.isEmpty() && r.table.empty())
        r.message = run->req.service
                        ? QStringLiteral("사용하중 부재력 표가 비어 있습니다. 고른 하중케이스 이름이 젠과 같은지 확인하십시오")
                        : QStringLiteral("부재력 표가 비어 있습니다. 젠에서 해석을 실행했는지, 설계 조합이 활성인지 확인하십시오");
    r.ok = r.message.isEmpty();
    run->done(std::move(r));
}

void step(std::shared_ptr<Run> run) {
    // When the context or connection is gone, the run ends silently and done is never called.
    if (!run->context || !run->conn) return;
    if (run->next >= run->chunks.size()) {
        finish(run);
        return;
    }
    // next advances before the send, so the reply's call to step moves on to the following chunk.
    // Example: with 3 chunks the second notice ends in ": 2 / 3"; a single chunk gets the bare
    // text.
    const std::size_t i = run->next++;
    if (run->progress) {
        const QString base = QStringLiteral("부재력 표를 읽는 중");
        run->progress(run->chunks.size() > 1 ? base + QStringLiteral(": %1 / %2").arg(i + 1).arg(run->chunks.size()) : base);
    }
    const Json body = members::forceRequest(run->chunks[i], run->req.names, run->req.kind, run->req.use);
    run->conn->link().send(run->conn->cfg(), "POST", "/post/TABLE", body, [run](CallResult r) {
        if (!run->context || !run->conn) return;
        try {
            // Offline and refused-key answers also set the shared connection state through
            // routeLine, and the route flag tells the caller to show that line.
            if (r.kind == Kind::Offline || r.kind == Kind::Auth) {
                run->out.route = true;
                run->out.message = run->conn->routeLine(r.kind).head;
                finish(run);
                return;
            }
            std::optional<members::ParseResult> parsed;
            if (r.ok && r.body) parsed = members::parseForces(*r.body, run->req.use, &run->req.names);
            const QString fail = forceReplyFailure(r, parsed ? &*parsed : nullptr, run->req.service);
            if (!fail.isEmpty()) {
                run->out.message = fail;
                finish(run);
                return;
            }
            // An empty failure means parsing succeeded, so parsed holds a value here.
            run->out.table.merge(std::move(parsed->table));
        } catch (const std::exception& e) {
            run->out.message = (run->req.service ? QStringLiteral("사용하중 부재력 표 읽기 실패. ") : QStringLiteral("부재력 표 읽기 실패. ")) +
                               QString::fromUtf8(e.what());
            finish(run);
            return;
        }
        step(run);
    });
}
}  // namespace

// Checks in order: a transport or non-2xx failure, then a missing parse, then a parse error. A 500
// reply with text gives "(HTTP 500) · " plus at most the first 120 characters. An error that came
// from the program itself is shown unchanged.
QString forceReplyFailure(const CallResult& r, const members::ParseResult* parsed, bool service) {
    const QString svc = service ? QStringLiteral("사용하중 ") : QString();
    if (!r.ok || r.status < 200 || r.status > 299) {
        QString m = svc + QStringLiteral("부재력 표를 읽지 못했습니다 (HTTP %1)").arg(r.status);
        const QString text = QString::fromStdString(r.text.empty() ? r.error : r.text).trimmed();
        if (!text.isEmpty()) m += QStringLiteral(" · ") + text.left(120);
        return m;
    }
    if (!parsed) return svc + QStringLiteral("부재력 표 형식이 다릅니다. ") + QStringLiteral("표 형식 아님");
    if (!parsed->ok) {
        if (parsed->fromProgram) return q(parsed->error);
        return svc + QStringLiteral("부재력 표 형식이 다릅니다. ") + q(parsed->error);
    }
    return {};
}

void readForces(QObject* context, GenConn& conn, ForceReadRequest request, ForceProgress progress,
                std::function<void(ForceRead)> done) {
    auto run = std::make_shared<Run>();
    run->context = context;
    run->conn = &conn;
    // The chunk size depends on the use.
    run->chunks = members::chunkIds(request.ids, members::chunkSize(request.use));
    run->req = std::move(request);
    run->progress = std::move(progress);
    run->done = std::move(done);
    step(run);
}

}  // namespace kesto::gen
