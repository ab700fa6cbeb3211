/*
 * Reads the steel model over the Gen link and decides whether the reading can be used.
 * readSteelModel checks for a connection, requests the steelKeywords records and passes the reply
 * to judgeSteelReading. judgeSteelReading rejects blocked, empty or unitless readings, and marks
 * the connection ok only when the reading passes. Any exception from the judgement becomes a
 * failure message.
 */
#include "modules/steel/app/steelgen.h"

#include <QPointer>

namespace kesto::steel {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

const std::vector<std::string>& steelKeywords() {
    static const std::vector<std::string> k{"UNIT", "NODE", "ELEM", "SECT", "MATL", "STOR",
                                            "MEMB", "STLD", "LCOM-STEEL", "LCOM-GEN", "PJCF"};
    return k;
}

// Checks run in a fixed order: the link's blocking message, then no nodes or elements, then an
// unknown length unit. Only a reading that passes all three calls conn.ok().
SteelGenReading judgeSteelReading(gen::GenConn& conn, const gen::ModelReading& r) {
    SteelGenReading out;
    out.message = gen::readingBlocked(conn, r);
    if (!out.message.isEmpty()) return out;
    if (r.blank || r.entries("NODE").empty() || r.entries("ELEM").empty()) {
        out.message = QStringLiteral("연결은 됐으나 모델이 비어 있습니다 (절점·요소 0). 모델을 연 젠에서 Connect 를 누르십시오");
        return out;
    }
    if (!lenScale(r.db)) {
        out.message = q(kUnknownUnit);
        return out;
    }
    conn.ok();
    out.ok = true;
    out.reading = r;
    return out;
}

void readSteelModel(gen::GenConn& conn, std::function<void(SteelGenReading)> done) {
    if (!conn.has()) {
        SteelGenReading r;
        r.message = conn.routeLine(gen::Kind::Auth).head;
        done(r);
        return;
    }
    QPointer<gen::GenConn> c(&conn);
    conn.link().readModel(conn.cfg(), steelKeywords(), [c, done](gen::ModelReading r) {
        // When the connection object is gone before the reply arrives, the callback returns
        // without ever calling done.
        if (!c) return;
        SteelGenReading out;
        try {
            out = judgeSteelReading(*c, r);
        } catch (const std::exception& e) {
            out.message = QStringLiteral("읽기 실패. ") + QString::fromUtf8(e.what());
        }
        done(std::move(out));
    });
}

}  // namespace kesto::steel
