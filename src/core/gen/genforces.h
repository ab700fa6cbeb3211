#pragma once
// Reading the member-force table over the Gen link: the requests of members/forcetable.h sent one
// chunk after the other, every reply judged, the rows merged per element. Used by the column, beam,
// moment-redistribution and steel modules.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/gen/genconn.h"
#include "members/forcetable.h"

namespace kesto::gen {

struct ForceReadRequest {
    std::vector<long long> ids;
    std::vector<std::string> names;  // bare names; the tag of `kind` is added to each
    members::CaseKind kind = members::CaseKind::Conc;
    members::Use use = members::Use::Column;
    bool service = false;            // the service-load table: its own wording of the messages
};

struct ForceRead {
    bool ok = false;
    bool route = false;        // offline or refused key: `message` is the connection's route line
    QString message;           // why not, as shown to the user
    members::ForceTable table;
    int chunks = 0;
};

// Called before each chunk: "부재력 표를 읽는 중" or "부재력 표를 읽는 중: {i} / {n}".
using ForceProgress = std::function<void(const QString& notice)>;

// Nothing is called back once `context` is gone.
void readForces(QObject* context, GenConn& conn, ForceReadRequest request, ForceProgress progress,
                std::function<void(ForceRead)> done);

// The judgement of one reply, shared with the tests: empty when the rows may be used.
QString forceReplyFailure(const CallResult& r, const members::ParseResult* parsed, bool service);

}  // namespace kesto::gen
