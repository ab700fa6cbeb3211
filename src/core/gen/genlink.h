#pragma once
// GenLink: the one client of the analysis program's HTTP API. Every call is asynchronous on the
// interface thread, has a time-out, never throws and ends in a call result with an answer class.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/gen/genmodel.h"

class QNetworkAccessManager;
class QUrl;

namespace kesto::gen {

// Connection settings of one call. An empty base means the configured gateway.
struct Cfg {
    QString key;
    QString base;
};

// The gateway address: the environment variable KESTO_MAPI_BASE, else the setting
// "kesto.mapi.base", else the analysis program's own gateway. Trailing slashes removed.
QString configuredBase();
// The key travels only over HTTPS, or over plain HTTP to a loopback address (the simulator).
bool baseAllowed(const QUrl& url);

struct DesignOptions {
    std::string designBase = "/DESIGN/RC/KDS-41-20-2022";
    bool analyze = true;
    std::string tableType = "WID+STORY";
    int result = 0;  // 0 all members, 1 passing only, 2 failing only
    std::vector<std::string> components;  // sent only when given
};

struct DesignStep {
    std::string path, method;
    int status = 0;
    bool ok = false;
    std::string error;
};

struct DesignRun {
    bool ok = false;
    std::string stage;  // anal, design, table, parse, done
    std::vector<DesignStep> steps;
    std::optional<Table> table;
    std::optional<Json> raw;
};

class GenLink : public QObject {
    Q_OBJECT
public:
    explicit GenLink(QObject* parent = nullptr);
    // The client every module uses.
    static GenLink& instance();

    // 30 s unless the setting "kesto.mapi.timeout" (seconds) says otherwise.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    using Done = std::function<void(CallResult)>;
    void fetchPath(const Cfg& cfg, const std::string& path, Done done);
    void send(const Cfg& cfg, const std::string& method, const std::string& path,
              const std::optional<Json>& body, Done done);
    // Keyword reads in parallel, then the selection. UNIT is always read, first. `progress` follows
    // the answers (keywords and selection) as they come, for a progress box.
    void readModel(const Cfg& cfg, std::vector<std::string> keywords, std::function<void(ModelReading)> done,
                   std::function<void(int done, int total)> progress = {});
    void readModel(const Cfg& cfg, std::function<void(ModelReading)> done) {
        readModel(cfg, standardKeywords(), std::move(done));
    }
    void runDesign(const Cfg& cfg, const std::string& memberCode, const DesignOptions& options,
                   std::function<void(DesignRun)> done);

private:
    void request(const Cfg& cfg, const QByteArray& method, const std::string& path,
                 const std::optional<Json>& body, bool write, Done done);
    // Made at the first request: the network stack costs start-up time that most runs never use.
    QNetworkAccessManager* m_nam = nullptr;
    int m_timeoutMs = 30000;
};

}  // namespace kesto::gen
