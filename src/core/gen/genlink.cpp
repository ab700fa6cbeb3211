/*
 * Sends every request to the analysis program's HTTP gateway and turns each outcome into a
 * CallResult with a Kind. fetchPath and send both go through request, which resolves the base,
 * refuses addresses that are not HTTPS or loopback HTTP, attaches the key header and classifies
 * the reply. Calls marked as writes also record ok, method and raw text. readModel sends the
 * keyword reads in parallel and then fetches the selection; runDesign chains the analysis, design
 * and table calls, stopping at the first failure.
 */
#include "core/gen/genlink.h"

#include "base/jsonlimits.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "core/settingsstore.h"

namespace kesto::gen {

namespace {

// The analysis program maker's API gateway for Gen; the path ends in "/gen".
const char* kDefaultBase = "https://moa-engineers.midasit.com:443/gen";

QString stripSlashes(QString s) {
    s = s.trimmed();
    while (s.endsWith('/')) s.chop(1);
    return s;
}

bool transportBroke(QNetworkReply::NetworkError e) {
    // Codes below 200 are connection, time-out, TLS and proxy failures; HTTP statuses map above.
    return e != QNetworkReply::NoError && static_cast<int>(e) < 200;
}

}  // namespace

// The environment variable wins over the setting; a blank value in either falls through to the
// next source.
QString configuredBase() {
    const QByteArray env = qgetenv("KESTO_MAPI_BASE");
    if (!env.trimmed().isEmpty()) return stripSlashes(QString::fromUtf8(env));
    if (auto s = SettingsStore::instance().get("kesto.mapi.base"); s && !s->trimmed().isEmpty())
        return stripSlashes(*s);
    return QString::fromLatin1(kDefaultBase);
}

bool baseAllowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    const QString host = url.host();
    if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
    QHostAddress addr;
    return addr.setAddress(host) && addr.isLoopback();
}

// The setting is taken only as a number of seconds in (0, 3600]. "2.5" gives 2500 ms; anything
// else leaves the 30 s default.
GenLink::GenLink(QObject* parent) : QObject(parent) {
    if (auto s = SettingsStore::instance().get("kesto.mapi.timeout")) {
        bool ok = false;
        const double seconds = s->toDouble(&ok);
        if (ok && seconds > 0 && seconds <= 3600) m_timeoutMs = static_cast<int>(seconds * 1000);
    }
}

GenLink& GenLink::instance() {
    static GenLink* link = new GenLink();
    return *link;
}

// A read: no body, and it is not marked as a write, so ok, method and text stay unset.
void GenLink::fetchPath(const Cfg& cfg, const std::string& path, Done done) {
    request(cfg, "GET", path, std::nullopt, false, std::move(done));
}

void GenLink::send(const Cfg& cfg, const std::string& method, const std::string& path,
                   const std::optional<Json>& body, Done done) {
    request(cfg, QByteArray::fromStdString(method), path, body, true, std::move(done));
}

void GenLink::request(const Cfg& cfg, const QByteArray& method, const std::string& path,
                      const std::optional<Json>& body, bool write, Done done) {
    CallResult r;
    r.path = path;
    if (write) r.method = method.toStdString();
    // A base given in the call overrides the configured one.
    const QString base = cfg.base.trimmed().isEmpty() ? configuredBase() : stripSlashes(cfg.base);
    const QUrl url(base + QString::fromStdString(path));
    if (!baseAllowed(url)) {
        // Refused before anything leaves the machine: the key may go only to an HTTPS gateway.
        r.kind = Kind::Fail;
        r.error = "MAPI 주소가 HTTPS 가 아닙니다 (평문 HTTP 는 이 컴퓨터의 시뮬레이터에만 허용): " +
                  url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toStdString();
        if (write) r.text = r.error;
        // Deferred through the event loop, so done is never called before the caller returns, even
        // for a refused address.
        QTimer::singleShot(0, this, [r, done = std::move(done)] { done(r); });
        return;
    }
    QNetworkRequest req(url);
    req.setRawHeader("MAPI-Key", cfg.key.trimmed().toUtf8());
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // A redirect would carry the key to another address; the answer is taken as it stands.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setTransferTimeout(m_timeoutMs);
    const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    if (!m_nam) m_nam = new QNetworkAccessManager(this);
    // GET and body-less calls such as DELETE are sent without a payload.
    QNetworkReply* reply = body ? m_nam->sendCustomRequest(req, method, payload) : m_nam->sendCustomRequest(req, method);
    // Copied so the time-out message shows the value in force when the request was sent.
    const int timeout = m_timeoutMs;
    connect(reply, &QNetworkReply::finished, this, [reply, r, write, timeout, done = std::move(done)]() mutable {
        // Deferred because the reply is still emitting its finished signal.
        reply->deleteLater();
        const QVariant st = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        r.status = st.isValid() ? st.toInt() : 0;
        const QByteArray raw = reply->readAll();
        const auto err = reply->error();
        // A missing status counts as a transport failure. HTTP error statuses pass on to
        // classification.
        if (r.status == 0 || transportBroke(err)) {
            r.kind = Kind::Fail;
            // A transfer time-out aborts the reply as cancelled. The seconds shown are rounded
            // down: 1500 ms shows as 1.
            if (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError)
                r.error = "응답 시간 초과 (" + std::to_string(timeout / 1000) + " 초)";
            else
                r.error = reply->errorString().toStdString();
            if (write) r.text = r.error;
            done(r);
            return;
        }
        const std::string_view text(raw.constData(), static_cast<size_t>(raw.size()));
        // Nesting depth is checked before parsing, so an over-deep answer is never parsed or kept.
        if (!jsonDepthOk(text)) {
            r.kind = Kind::Fail;
            r.error = std::string("응답을 읽을 수 없습니다. ") + kJsonTooDeepMessage;
            if (write) r.text = r.error;
            done(r);
            return;
        }
        Json parsed = parseOutsideJson(text);
        // A body that does not parse is left empty, and classification then works from the status
        // alone.
        if (!parsed.is_discarded()) r.body = std::move(parsed);
        r.kind = classifyResponse(r.body, r.status);
        if (write) {
            // For writes, ok means a 2xx status.
            r.ok = r.status >= 200 && r.status < 300;
            r.text = raw.toStdString();
        }
        done(r);
    });
}

void GenLink::readModel(const Cfg& cfg, std::vector<std::string> keywords, std::function<void(ModelReading)> done,
                        std::function<void(int, int)> progress) {
    // UNIT comes first and duplicates are dropped: {"NODE", "UNIT", "NODE"} becomes {"UNIT",
    // "NODE"}.
    std::vector<std::string> list{"UNIT"};
    for (auto& k : keywords)
        if (std::find(list.begin(), list.end(), k) == list.end()) list.push_back(k);
    struct Pending {
        std::vector<std::string> keywords;
        std::vector<CallResult> answers;
        std::size_t left = 0;
        std::function<void(ModelReading)> done;
    };
    auto p = std::make_shared<Pending>();
    p->keywords = list;
    p->answers.resize(list.size());
    p->left = list.size();
    p->done = std::move(done);
    QPointer<GenLink> self(this);
    // The total counts the selection call as well: 3 keywords give 4.
    const int total = int(list.size()) + 1;
    if (progress) progress(0, total);
    for (std::size_t i = 0; i < list.size(); ++i) {
        fetchPath(cfg, "/db/" + list[i], [self, p, i, cfg, progress, total](CallResult r) {
            // Answers are stored by index, so their order matches the keywords whatever order they
            // arrive in.
            p->answers[i] = std::move(r);
            // The count is taken before left is decremented, so it follows arrival order: with 3
            // keywords the first answer reports 1 and the last reports 3.
            if (progress) progress(int(p->keywords.size()) - int(p->left) + 1, total);
            // Only the last answer starts the selection read. If the link is gone by then, done is
            // never called.
            if (--p->left > 0 || !self) return;
            self->fetchPath(cfg, "/view/select", [p](CallResult sel) {
                p->done(assembleReading(p->keywords, p->answers, sel));
            });
        });
    }
}

void GenLink::runDesign(const Cfg& cfg, const std::string& memberCode, const DesignOptions& options,
                        std::function<void(DesignRun)> done) {
    struct Call {
        std::string stage, path;
        Json body;
    };
    // An empty member code means "WD", and an empty design base means the default path.
    const std::string code = memberCode.empty() ? "WD" : memberCode;
    std::string base = options.designBase.empty() ? "/DESIGN/RC/KDS-41-20-2022" : options.designBase;
    while (!base.empty() && base.back() == '/') base.pop_back();
    auto calls = std::make_shared<std::vector<Call>>();
    if (options.analyze) calls->push_back({"anal", "/doc/ANAL", Json{{"Argument", Json::object()}}});
    calls->push_back({"design", base + "/" + code + "-ANAL", Json{{"Argument", Json::object()}}});
    Json arg{{"TABLE_TYPE", options.tableType.empty() ? "WID+STORY" : options.tableType}, {"RESULT", options.result}};
    if (!options.components.empty()) arg["COMPONENTS"] = options.components;
    calls->push_back({"table", base + "/" + code + "-TABLE", Json{{"Argument", arg}}});

    auto run = std::make_shared<DesignRun>();
    // The step function captures its own shared pointer, which keeps the call list alive between
    // requests. Setting it to null at each end releases it.
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    QPointer<GenLink> self(this);
    *step = [self, cfg, calls, run, step, done](std::size_t i) {
        if (!self) return;
        const Call& c = (*calls)[i];
        self->send(cfg, "POST", c.path, c.body, [self, calls, run, step, done, i, c](CallResult r) {
            // A step succeeds only with an ok HTTP status and no error message in the body.
            // Transport failures record r.error instead of the body message.
            const std::string msg = r.body ? errMessage(*r.body) : std::string();
            run->steps.push_back(DesignStep{r.path, r.method, r.status, r.ok && msg.empty(),
                                            r.kind == Kind::Fail ? r.error : msg});
            // raw and stage always describe the latest call, so on failure stage names the call
            // that failed.
            run->raw = r.body;
            run->stage = c.stage;
            if (!r.ok || !msg.empty()) {
                run->ok = false;
                done(*run);
                *step = nullptr;  // breaks the self-reference
                return;
            }
            if (i + 1 < calls->size()) {
                (*step)(i + 1);
                return;
            }
            // Only the last call's body is parsed as a table. If no table comes out, the stage
            // becomes "parse" and the run is not ok.
            run->table = r.body ? parseTable(*r.body) : std::nullopt;
            if (!run->table) {
                run->stage = "parse";
                run->ok = false;
            } else {
                run->stage = "done";
                run->ok = true;
            }
            done(*run);
            *step = nullptr;
        });
    };
    (*step)(0);
}

}  // namespace kesto::gen
