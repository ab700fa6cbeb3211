/*
 * Reads the storey model and the current selection from the analysis program over the shared
 * connection, both asynchronously. readSlabModel asks for the keywords of slabKeywords and passes
 * the answer to judgeSlabReading, which refuses a blocked, node-less, unit-less or storey-less
 * reading and marks the connection good only when all pass. readSelection fetches the selection
 * and turns it through selectionOf into node ids with coordinates scaled by the model's length
 * unit. Both callbacks hold the connection through a QPointer and drop the answer without calling
 * done if it has been destroyed meanwhile.
 */
#include "modules/slab/app/slabgen.h"

#include <QPointer>

namespace kesto::slab {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
const QString kNoConn = QStringLiteral("젠 연결이 없습니다. 홈 화면에서 MAPI-Key 를 넣고 연결 확인을 누르십시오");
}  // namespace

const std::vector<std::string>& slabKeywords() {
    static const std::vector<std::string> k{"UNIT", "NODE", "ELEM", "SECT", "THIK", "MATL",
                                            "STOR", "STLD", "FBLD", "FBLA", "PJCF"};
    return k;
}

// Checks run in order: the connection's own block, no nodes, unknown units, no storeys; the first
// that fails gives the message, and conn.ok() is reached only when all pass.
SlabGenReading judgeSlabReading(gen::GenConn& conn, const gen::ModelReading& r) {
    SlabGenReading out;
    out.message = gen::readingBlocked(conn, r);
    if (!out.message.isEmpty()) return out;
    if (r.blank || r.entries("NODE").empty()) {
        out.message = QStringLiteral("젠 모델에 절점이 없습니다. 모델을 연 뒤 다시 읽으십시오");
        return out;
    }
    if (!r.units.known) {
        // An empty unit name is shown as '?', so the message still has both parts.
        out.message = QStringLiteral("단위계 %1·%2 는 읽지 못합니다").arg(q(r.units.force.empty() ? "?" : r.units.force),
                                                                   q(r.units.dist.empty() ? "?" : r.units.dist));
        return out;
    }
    if (r.entries("STOR").empty()) {
        out.message = QStringLiteral("젠 모델에 층(STOR)이 없습니다. 층을 정의한 뒤 다시 읽으십시오");
        return out;
    }
    conn.ok();
    out.ok = true;
    out.model.db = r.db;
    out.model.select = r.select;
    return out;
}

void readSlabModel(gen::GenConn& conn, std::function<void(SlabGenReading)> done,
                   std::function<void(int, int)> progress) {
    if (!conn.has()) {
        SlabGenReading r;
        r.message = kNoConn;
        done(r);
        return;
    }
    QPointer<gen::GenConn> c(&conn);
    // done is captured by value and the connection through a QPointer, so the callback is
    // independent of this call having returned.
    conn.link().readModel(conn.cfg(), slabKeywords(), [c, done](gen::ModelReading r) {
        if (!c) return;
        SlabGenReading out;
        // An exception while judging becomes a failed reading with its text, so done is still
        // called once.
        try {
            out = judgeSlabReading(*c, r);
        } catch (const std::exception& e) {
            out.message = QStringLiteral("읽기 실패. ") + QString::fromUtf8(e.what());
        }
        done(std::move(out));
    }, std::move(progress));
}

SlabSelection selectionOf(const Json& select, const SlabModel& m) {
    SlabSelection out;
    // A model without NODE or ELEM is read as empty objects, which gives an empty selection that
    // is still ok.
    const Json& nodes = m.db.contains("NODE") ? m.db["NODE"] : Json::object();
    const Json& elems = m.db.contains("ELEM") ? m.db["ELEM"] : Json::object();
    // Without a known length scale the coordinates are used as stored, with factor 1.
    const double f = SlabBridge::lenScale(m.db).value_or(1);
    for (long long id : gen::selectedNodes(select, elems)) {
        const std::string k = std::to_string(id);
        // Selected ids that the model read does not have, or has as non-objects, are dropped
        // rather than given zero coordinates.
        if (!nodes.contains(k) || !nodes[k].is_object()) continue;
        const Json& n = nodes[k];
        // A missing or non-numeric coordinate is 0; otherwise it is scaled, e.g. if lenScale gives
        // 0.001 then X 2500 becomes 2.5.
        auto c = [&](const char* a) { return n.contains(a) && n[a].is_number() ? n[a].get<double>() * f : 0.0; };
        out.ids.push_back(id);
        out.xyz.push_back({c("X"), c("Y"), c("Z")});
    }
    out.ok = true;
    return out;
}

void readSelection(gen::GenConn& conn, const SlabModel& m, std::function<void(SlabSelection)> done) {
    if (!conn.has()) {
        SlabSelection s;
        s.message = kNoConn;
        done(s);
        return;
    }
    QPointer<gen::GenConn> c(&conn);
    // The model is captured by copy, so the answer is matched against the model as it was when
    // asked even if a new one is read meanwhile.
    conn.link().fetchPath(conn.cfg(), "/view/select", [c, m, done](gen::CallResult r) {
        if (!c) return;
        SlabSelection s;
        if (r.kind != gen::Kind::Data || !r.body) {
            // Only offline and auth answers change the connection's state and use its routed
            // message; any other failure gets a general message.
            if (r.kind == gen::Kind::Offline || r.kind == gen::Kind::Auth) c->fail(r.kind);
            s.message = r.kind == gen::Kind::Offline || r.kind == gen::Kind::Auth ? c->routeLine(r.kind).head
                                                                                 : QStringLiteral("젠 선택을 읽지 못했습니다");
            done(s);
            return;
        }
        const Json& b = *r.body;
        // The selection may come wrapped in a SELECT object or as the body itself; both are
        // accepted.
        const Json sel = b.contains("SELECT") && b["SELECT"].is_object() ? b["SELECT"] : b;
        done(selectionOf(sel, m));
    });
}

}  // namespace kesto::slab
