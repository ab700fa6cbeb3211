// kesto-mapisim: the analysis program's HTTP API on a loopback address, holding one model from a JSON
// fixture. It answers the requests the suite makes in the shapes the suite relies on, rescales the
// model when its unit system changes, and can be told over /_sim/... to misbehave the ways the real
// gateway does (a refused key, an unconnected analysis program, a broken answer, a stall, changed
// units, a refused write) so that the client's handling of each can be tested end to end.
//
//   kesto-mapisim [--port N] [--fixture FILE] [--key KEY] [--exit-on-eof]
//
// The first line on stdout is "PORT <n>". The API is served both at the root and under "/gen".
// Control: /_sim/fault, /_sim/clear, /_sim/model, /_sim/log, /_sim/units, /_sim/load, /_sim/select,
// /_sim/quit.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "base/json.h"
#include "core/gen/genmodel.h"

using kesto::Json;

namespace {

// Where unit-bearing values sit in each keyword's records: a path ("*" matches any member or index)
// and the value's powers of force and length.
struct Dim {
    // Member names walked from the keyword's record down; "*" takes every member or element at
    // that depth.
    std::vector<std::string> path;
    // The value is multiplied by ff^force · lf^len, with ff and lf the old-to-new force and length
    // factors.
    int force;
    int len;
};
// Built once on first call. Keywords absent here keep their numbers untouched when the units
// change.
const std::map<std::string, std::vector<Dim>>& unitSchema() {
    static const std::map<std::string, std::vector<Dim>> s{
        {"NODE", {{{"X"}, 0, 1}, {{"Y"}, 0, 1}, {{"Z"}, 0, 1}}},
        {"STOR", {{{"STORY_LEVEL"}, 0, 1}, {{"HEIGHT"}, 0, 1}}},
        {"SECT", {{{"SECT_BEFORE", "SECT_I", "vSIZE", "*"}, 0, 1}, {{"SECT_BEFORE", "OFFSET_PT", "*"}, 0, 1}}},
        {"THIK", {{{"T_IN"}, 0, 1}, {{"STANDARD", "IN_TH"}, 0, 1}, {{"STANDARD", "OUT_TH"}, 0, 1}}},
        {"MATL", {{{"PARAM", "*", "ELAST"}, 1, -2}, {{"PARAM", "*", "DEN"}, 1, -3}}},
        {"FBLD", {{{"ITEM", "*", "FLOOR_LOAD"}, 1, -2}}},
        {"CNLD",
         {{{"ITEMS", "*", "FX"}, 1, 0},
          {{"ITEMS", "*", "FY"}, 1, 0},
          {{"ITEMS", "*", "FZ"}, 1, 0},
          {{"ITEMS", "*", "MX"}, 1, 1},
          {{"ITEMS", "*", "MY"}, 1, 1},
          {{"ITEMS", "*", "MZ"}, 1, 1}}},
        {"BMLD", {{{"ITEMS", "*", "P", "*"}, 1, -1}, {{"ITEMS", "*", "D", "*"}, 0, 1}}},
        {"NSPR", {{{"SDR", "*"}, 1, -1}}},
    };
    return s;
}

// Requests under /db for any other keyword answer 404, even when the fixture holds that keyword.
const std::set<std::string>& knownKeywords() {
    static const std::set<std::string> k{"UNIT", "NODE", "ELEM", "SECT", "THIK", "MATL", "GRUP", "STOR",
                                         "CONS", "NSPR", "STLD", "CNLD", "BMLD", "FBLD", "FBLA", "PSLT",
                                         "PRES", "LCOM-GEN", "LCOM-CONC", "LCOM-STEEL", "LCOM-SRC",
                                         "LCOM-FDN", "PJCF", "MEMB", "FRLS", "OFFS", "WSSF", "WMAK", "REBW"};
    return k;
}

// design() serves only paths under this prefix; what follows is split at its last dash into a
// design code and an action.
const char* kDesignBase = "/DESIGN/RC/KDS-41-20-2022/";

// Recurses one path element per call; at the end only a number is scaled, and a missing member or
// a non-container ends the walk silently.
void scaleAt(Json& j, const std::vector<std::string>& path, std::size_t i, double f) {
    if (i == path.size()) {
        // An integer becomes a floating value here, even when f is 1.
        if (j.is_number()) j = j.get<double>() * f;
        return;
    }
    const std::string& p = path[i];
    if (p == "*") {
        if (j.is_array() || j.is_object())
            for (auto& v : j) scaleAt(v, path, i + 1, f);
    } else if (j.is_object()) {
        auto it = j.find(p);
        if (it != j.end()) scaleAt(*it, path, i + 1, f);
    }
}

struct Reply {
    int status = 200;
    std::string body;
    std::string type = "application/json";
};

// Every reply body is JSON text unless a caller builds its own Reply.
Reply json(int status, const Json& j) { return Reply{status, j.dump(), "application/json"}; }
// Errors take the shape {"error":{"message":...}} with the given HTTP status.
Reply error(int status, const std::string& msg) { return json(status, Json{{"error", {{"message", msg}}}}); }
Reply notFound() { return error(404, "404 Not Found"); }
// The answer for a known but empty keyword, and for a table request that cannot be read or names
// an unfitting load case.
Reply emptyMessage() { return json(200, Json{{"message", ""}}); }

// Faults queue in m_faults in the order added; take() uses the first one of a kind that fits.
struct Fault {
    std::string kind;  // refuseKey offline html500 deep stall truncate rejectWrite unitsAfterRead
    // Only a positive count is used up; zero or a negative count keeps the fault until
    // /_sim/clear.
    int times = -1;    // -1: until cleared
    int ms = 0;
    // Read only by the rejectWrite matcher in dbWrite and dbDelete.
    std::string key;   // rejectWrite: the keyword; empty = any
    Json units;        // unitsAfterRead
};

// Holds the model and the fault queue shared by the server's worker threads. Each API route goes
// through wrap(), which logs the request, applies queued faults and only then calls the route's
// handler, all under m_mutex.
class Sim {
public:
    // Missing fixture members fall back to empty objects, and the selection to empty NODE_LIST and
    // ELEM_LIST.
    Sim(Json fixture, std::string key) : m_key(std::move(key)) {
        m_db = fixture.value("db", Json::object());
        m_select = fixture.value("select", Json{{"NODE_LIST", Json::array()}, {"ELEM_LIST", Json::array()}});
        m_tables = fixture.value("tables", Json::object());
        m_design = fixture.value("design", Json::object());
    }

    // The catch-all patterns are added last so the routes above are tried first.
    void mount(httplib::Server& svr) {
        // An optional "/gen" prefix, so "/db/NODE" and "/gen/db/NODE" reach the same handler.
        const std::string api = "(?:/gen)?";
        // The keyword class allows "-", so names such as "LCOM-GEN" match.
        svr.Get(api + R"(/db/([A-Za-z0-9_\-]+))", wrap([this](const httplib::Request& r) { return dbGet(r.matches[1]); }));
        svr.Post(api + R"(/db/([A-Za-z0-9_\-]+))", wrap([this](const httplib::Request& r) { return dbWrite(r.matches[1], r.body, false); }));
        svr.Put(api + R"(/db/([A-Za-z0-9_\-]+))", wrap([this](const httplib::Request& r) { return dbWrite(r.matches[1], r.body, true); }));
        svr.Delete(api + R"(/db/([A-Za-z0-9_\-]+)/([^/]+))", wrap([this](const httplib::Request& r) { return dbDelete(r.matches[1], r.matches[2]); }));
        svr.Get(api + R"(/view/select)", wrap([this](const httplib::Request&) { return viewSelect(); }));
        svr.Post(api + R"(/post/TABLE)", wrap([this](const httplib::Request& r) { return table(r.body); }));
        svr.Post(api + R"(/doc/ANAL)", wrap([this](const httplib::Request&) { return anal(); }));
        // Captures the whole path, prefix included, for design() to check.
        svr.Post(api + R"((/DESIGN/.*))", wrap([this](const httplib::Request& r) { return design(r.matches[1], r.body); }));

        // Control routes bypass wrap(): no key check, no log entry and no faults.
        svr.Post("/_sim/fault", [this](const httplib::Request& r, httplib::Response& res) { control(res, [&] { return addFault(r.body); }); });
        svr.Post("/_sim/clear", [this](const httplib::Request&, httplib::Response& res) {
            control(res, [&] {
                m_faults.clear();
                m_log = Json::array();
                return Json{{"ok", true}};
            });
        });
        // The whole model, so a test can check what the client wrote.
        svr.Get("/_sim/model", [this](const httplib::Request&, httplib::Response& res) { control(res, [&] { return m_db; }); });
        svr.Get("/_sim/log", [this](const httplib::Request&, httplib::Response& res) { control(res, [&] { return m_log; }); });
        svr.Post("/_sim/units", [this](const httplib::Request& r, httplib::Response& res) {
            control(res, [&] {
                Json u = Json::parse(r.body, nullptr, false);
                if (!u.is_object()) return Json{{"ok", false}};
                return Json{{"ok", changeUnits(u)}};
            });
        });
        // Replaces the model (and the selection when given) by another fixture's, so that one running
        // simulator can serve tests that each need their own model.
        svr.Post("/_sim/load", [this](const httplib::Request& r, httplib::Response& res) {
            control(res, [&] {
                Json f = Json::parse(r.body, nullptr, false);
                // Needs a "db" object; "select" and "tables" are kept when absent, and the design
                // fixture is never replaced.
                if (!f.is_object() || !f.contains("db") || !f["db"].is_object()) return Json{{"ok", false}};
                m_db = f["db"];
                if (f.contains("select") && f["select"].is_object()) m_select = f["select"];
                if (f.contains("tables") && f["tables"].is_object()) m_tables = f["tables"];
                // A new model has no analysis or design results yet.
                m_analyzed = false;
                m_designed.clear();
                return Json{{"ok", true}};
            });
        });
        svr.Post("/_sim/select", [this](const httplib::Request& r, httplib::Response& res) {
            control(res, [&] {
                Json s = Json::parse(r.body, nullptr, false);
                if (s.is_object()) m_select = s;
                return Json{{"ok", s.is_object()}};
            });
        });
        // The reply is set first and the stop runs on its own thread, so this handler returns
        // before the server stops.
        svr.Post("/_sim/quit", [&svr](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"ok\":true}", "application/json");
            std::thread([&svr] { svr.stop(); }).detach();
        });
        // Any other address answers as the gateway does for a path it does not know.
        auto unknown = wrap([](const httplib::Request&) { return notFound(); });
        svr.Get(".*", unknown);
        svr.Post(".*", unknown);
        svr.Put(".*", unknown);
        svr.Delete(".*", unknown);
    }

    // Wakes every request stalled in wrap() so none sits out its wait after shutdown.
    void stop() {
        m_stopping = true;
        m_wake.notify_all();
    }

private:
    using Handler = std::function<Reply(const httplib::Request&)>;

    // Runs the control body under the same lock as the API routes.
    void control(httplib::Response& res, const std::function<Json()>& fn) {
        std::lock_guard<std::mutex> lock(m_mutex);
        res.set_content(fn().dump(), "application/json");
    }

    // Fault of a kind that applies to this request, consuming one use.
    std::optional<Fault> take(const std::string& kind, const std::function<bool(const Fault&)>& match = {}) {
        // The caller must hold m_mutex. A copy is taken before the count is decremented, so the
        // returned fault stays valid after its erase.
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
            if (it->kind != kind || (match && !match(*it))) continue;
            Fault f = *it;
            if (it->times > 0 && --it->times == 0) m_faults.erase(it);
            return f;
        }
        return std::nullopt;
    }

    // Order per request: log and take a stall under the lock, wait outside it, then under the lock
    // choose the reply and whether to truncate it.
    httplib::Server::Handler wrap(Handler h) {
        return [this, h](const httplib::Request& req, httplib::Response& res) {
            int stallMs = 0;
            Reply reply;
            bool truncate = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The key is judged here only for the log; it is checked again below after any
                // stall.
                const bool keyOk = req.has_header("MAPI-Key") && req.get_header_value("MAPI-Key") == m_key;
                // Every request is logged, including those later refused.
                m_log.push_back(Json{{"method", req.method}, {"path", req.path}, {"keyOk", keyOk}});
                // The stall is taken under the lock but waited outside it, so other requests are
                // served meanwhile.
                if (auto f = take("stall")) stallMs = f->ms;
            }
            if (stallMs > 0) {
                std::unique_lock<std::mutex> lock(m_wakeMutex);
                // The wait ends early when stop() sets m_stopping.
                m_wake.wait_for(lock, std::chrono::milliseconds(stallMs), [this] { return m_stopping.load(); });
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                const bool keyOk = req.has_header("MAPI-Key") && req.get_header_value("MAPI-Key") == m_key;
                // refuseKey is taken before the key test, so one use is consumed even when the key
                // is wrong. Precedence: refuseKey or bad key, offline, html500, deep, then the
                // route.
                if (take("refuseKey") || !keyOk) {
                    reply = error(401, "MAPI-Key is not valid");
                } else if (take("offline")) {
                    reply = error(404, "client does not exist");
                } else if (take("html500")) {
                    reply = Reply{500, "<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html"};
                } else if (take("deep")) {
                    // A hostile answer: 50,000 nested arrays in 100 KB.
                    reply = Reply{200, "{\"NODE\":" + std::string(50000, '[') + std::string(50000, ']') + "}", "application/json"};
                } else {
                    reply = h(req);
                }
                // Taken on every request that gets this far, so it cuts error replies too.
                truncate = take("truncate").has_value();
            }
            res.status = reply.status;
            if (!truncate) {
                res.set_content(reply.body, reply.type);
                return;
            }
            // Promise the whole body, send half of it and drop the connection.
            auto body = std::make_shared<std::string>(reply.body);
            // The length promises the whole body: for 100 bytes, 50 are written on the first call
            // and false ends the transfer.
            res.set_content_provider(body->size(), reply.type,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         sink.write(body->data(), body->size() / 2);
                                         return false;
                                     });
        };
    }

    // Text that is not an object, or has no "fault", gives ok false. A kind no take() call asks
    // for is stored but never used.
    Json addFault(const std::string& text) {
        Json j = Json::parse(text, nullptr, false);
        if (!j.is_object() || !j.contains("fault")) return Json{{"ok", false}};
        Fault f;
        f.kind = j.value("fault", "");
        f.times = j.value("times", -1);
        f.ms = j.value("ms", 0);
        f.key = j.value("key", "");
        f.units = j.value("units", Json::object());
        m_faults.push_back(f);
        return Json{{"ok", true}};
    }

    // Units as read from the model's own UNIT keyword.
    kesto::gen::Units units() const { return kesto::gen::unitsOf(m_db.value("UNIT", Json::object())); }

    // Replaces the unit record and rescales every unit-bearing value, as the analysis program does.
    bool changeUnits(const Json& rec) {
        // Taken before the record changes, for the old-to-new factors.
        const kesto::gen::Units was = units();
        Json unit = m_db.value("UNIT", Json::object());
        // A UNIT keyword without records gets one under "1".
        if (unit.empty()) unit["1"] = Json::object();
        // Only the first record is changed: the given fields overwrite, the rest are kept.
        Json& first = unit.begin().value();
        for (auto it = rec.begin(); it != rec.end(); ++it) first[it.key()] = it.value();
        const kesto::gen::Units now = kesto::gen::unitsOf(unit);
        // Unknown new units return false with m_db untouched, as unit is a copy.
        if (!now.known) return false;
        // When the old units were unknown the record is replaced without rescaling.
        if (was.known) {
            // With ff = 1000 and lf = 1000, an ELAST value (force 1, length −2) is multiplied by
            // 1000 · 1000⁻² = 0.001.
            const double ff = was.kNPerForce / now.kNPerForce, lf = was.mPerLen / now.mPerLen;
            for (const auto& [kw, dims] : unitSchema()) {
                auto it = m_db.find(kw);
                if (it == m_db.end() || !it->is_object()) continue;
                // Each record of the keyword, whatever its key.
                for (auto& entry : *it)
                    for (const Dim& d : dims) scaleAt(entry, d.path, 0, std::pow(ff, d.force) * std::pow(lf, d.len));
            }
        }
        m_db["UNIT"] = unit;
        return true;
    }

    // Unknown keyword: 404. Known but absent or empty: {"message":""}. Otherwise {keyword:
    // records}.
    Reply dbGet(const std::string& kw) {
        if (!knownKeywords().count(kw)) return notFound();
        auto it = m_db.find(kw);
        if (it == m_db.end() || !it->is_object() || it->empty()) return emptyMessage();
        return json(200, Json{{kw, *it}});
    }

    Reply dbWrite(const std::string& kw, const std::string& text, bool merge) {
        if (!knownKeywords().count(kw)) return notFound();
        // A matching rejectWrite is used up before the body is even parsed.
        if (auto f = take("rejectWrite", [&](const Fault& f) { return f.key.empty() || f.key == kw; }))
            return error(400, "write to " + kw +
                                  " refused: the record does not match the model (the simulator was told to refuse "
                                  "this write so that the client shows the status and the start of this answer text)");
        Json body = Json::parse(text, nullptr, false);
        if (!body.is_object() || !body.contains("Assign") || !body["Assign"].is_object())
            return error(400, "request body must be an object with an \"Assign\" member");
        const Json& assign = body["Assign"];
        // A UNIT write rescales the model through changeUnits and uses only the first Assign
        // record.
        if (kw == "UNIT") {
            if (assign.empty() || !assign.begin()->is_object()) return error(400, "UNIT needs one record");
            if (!changeUnits(*assign.begin())) return error(400, "unknown unit");
            return json(200, Json{{kw, m_db["UNIT"]}});
        }
        Json& entries = m_db[kw];
        if (!entries.is_object()) entries = Json::object();
        for (auto it = assign.begin(); it != assign.end(); ++it) {
            if (!it->is_object()) return error(400, "entry " + it.key() + " is not a record");
            // PUT merges the fields into an existing record; POST, or a record not yet there,
            // replaces it whole.
            if (merge && entries.contains(it.key()) && entries[it.key()].is_object())
                entries[it.key()].update(*it);
            else
                entries[it.key()] = *it;
        }
        // Any write clears analysis and design results, so design tables need a new ANAL first.
        m_analyzed = false;
        m_designed.clear();
        Json written = Json::object();
        // Echoes each written record as now stored, so a merged PUT answers with the full record.
        for (auto it = assign.begin(); it != assign.end(); ++it) written[it.key()] = entries[it.key()];
        return json(200, Json{{kw, written}});
    }

    Reply dbDelete(const std::string& kw, const std::string& id) {
        if (!knownKeywords().count(kw)) return notFound();
        if (auto f = take("rejectWrite", [&](const Fault& f) { return f.key.empty() || f.key == kw; }))
            return error(400, "delete from " + kw + " refused");
        // An absent keyword or id answers 404 with a message naming both.
        auto it = m_db.find(kw);
        if (it == m_db.end() || !it->is_object() || !it->contains(id)) return error(404, "no entry " + id + " in " + kw);
        Json removed = (*it)[id];
        it->erase(id);
        m_analyzed = false;
        m_designed.clear();
        return json(200, Json{{kw, {{id, removed}}}});
    }

    // The answer is built before the unit change, so only the next read sees the rescaled model.
    Reply viewSelect() {
        Reply r = json(200, Json{{"SELECT", m_select}});
        // The user switches units in the analysis program right after the suite read the model.
        if (auto f = take("unitsAfterRead")) changeUnits(f->units);
        return r;
    }

    // A load case name with its type tag: "(ST)" static case, "(CB)" general and "(CBC)" concrete
    // design combination. Returns the bare name, or nothing when the tag does not fit the case.
    std::optional<std::string> caseName(const std::string& tagged) const {
        // The last "(" opens the tag: "DL(ST)" gives name "DL" and tag "ST", and "DL" comes back
        // only if an STLD record has NAME "DL". "(CBS)" is checked against LCOM-STEEL.
        const auto open = tagged.rfind('(');
        if (open == std::string::npos || tagged.back() != ')') return std::nullopt;
        const std::string name = tagged.substr(0, open), tag = tagged.substr(open + 1, tagged.size() - open - 2);
        auto has = [&](const char* kw, const char* field) {
            auto it = m_db.find(kw);
            if (it == m_db.end() || !it->is_object()) return false;
            for (const auto& e : *it)
                if (e.is_object() && e.value(field, std::string()) == name) return true;
            return false;
        };
        if ((tag == "ST" && has("STLD", "NAME")) || (tag == "CB" && has("LCOM-GEN", "NAME")) ||
            (tag == "CBC" && has("LCOM-CONC", "NAME")) || (tag == "CBS" && has("LCOM-STEEL", "NAME")))
            return name;
        return std::nullopt;
    }

    // Only BEAMFORCE and REACTIONG are served; other types answer 200 with an error member.
    Reply table(const std::string& text) {
        Json body = Json::parse(text, nullptr, false);
        if (!body.is_object() || !body.contains("Argument") || !body["Argument"].is_object()) return emptyMessage();
        const Json& arg = body["Argument"];
        const std::string type = arg.value("TABLE_TYPE", "");
        if (type != "BEAMFORCE" && type != "REACTIONG")
            return json(200, Json{{"error", {{"message", "table type " + type + " is not available"}}}});
        // The fixture's table of that type: HEAD column names, DIMS per column, DATA rows in kN
        // and m.
        const Json src = m_tables.value(type, Json::object());
        const Json head = src.value("HEAD", Json::array());
        const Json dims = src.value("DIMS", Json::object());
        const std::string idCol = type == "BEAMFORCE" ? "Elem" : "Node";

        std::set<std::string> names;
        // One case whose tag does not fit fails the whole request.
        for (const auto& n : arg.value("LOAD_CASE_NAMES", Json::array())) {
            auto bare = n.is_string() ? caseName(n.get<std::string>()) : std::nullopt;
            if (!bare) return emptyMessage();
            names.insert(*bare);
        }
        // Only integer keys count; with an id column and no keys, no row passes.
        std::set<long long> keys;
        for (const auto& k : arg.value("NODE_ELEMS", Json::object()).value("KEYS", Json::array()))
            if (k.is_number_integer()) keys.insert(k.get<long long>());
        // An empty set of parts filters nothing.
        std::set<std::string> parts;
        for (const auto& p : arg.value("PARTS", Json::array()))
            if (p.is_string()) parts.insert(p.get<std::string>());

        const Json unit = arg.value("UNIT", Json{{"FORCE", "kN"}, {"DIST", "m"}});
        auto fk = kesto::gen::kNPerForceUnit(unit.value("FORCE", "kN"));
        auto lm = kesto::gen::metresPerLength(unit.value("DIST", "m"));
        // A force or length name the unit tables do not know answers with an error member.
        if (!fk || !lm) return json(200, Json{{"error", {{"message", "unknown unit in request"}}}});
        const Json styles = arg.value("STYLES", Json::object());
        // Decimal places in the answer; 6 when not given.
        const int place = styles.value("PLACE", 6);

        std::vector<std::string> cols;
        // Absent, empty or ["all"] COMPONENTS means every HEAD column; otherwise the listed
        // columns in the listed order.
        if (arg.contains("COMPONENTS") && arg["COMPONENTS"].is_array() && !arg["COMPONENTS"].empty() &&
            !(arg["COMPONENTS"].size() == 1 && arg["COMPONENTS"][0] == "all")) {
            for (const auto& c : arg["COMPONENTS"]) cols.push_back(c.is_string() ? c.get<std::string>() : "");
        } else {
            for (const auto& h : head) cols.push_back(h.get<std::string>());
        }
        std::vector<int> at;
        for (const auto& c : cols) {
            int idx = -1;
            for (std::size_t i = 0; i < head.size(); ++i)
                if (head[i] == c) idx = static_cast<int>(i);
            // A component missing from HEAD fails the whole request.
            if (idx < 0) return json(200, Json{{"error", {{"message", "unknown component " + c}}}});
            at.push_back(idx);
        }
        auto col = [&](const char* name) {
            for (std::size_t i = 0; i < head.size(); ++i)
                if (head[i] == name) return static_cast<int>(i);
            return -1;
        };
        // A column absent from HEAD gives −1, which turns off that filter.
        const int iId = col(idCol.c_str()), iLoad = col("Load"), iPart = col("Part");
        Json data = Json::array();
        const double scale = std::pow(10.0, place);
        for (const auto& row : src.value("DATA", Json::array())) {
            if (iId >= 0 && !keys.count(row[iId].get<long long>())) continue;
            if (iLoad >= 0 && !names.count(row[iLoad].get<std::string>())) continue;
            if (iPart >= 0 && !parts.empty() && !parts.count(row[iPart].get<std::string>())) continue;
            Json out = Json::array();
            for (std::size_t c = 0; c < cols.size(); ++c) {
                Json v = row[at[c]];
                const std::string d = dims.value(cols[c], "");
                // Any dimension divides by the force factor, and "FL" also by the length factor.
                // With PLACE 3, 12.3456789 becomes round(12345.6789) / 1000 = 12.346.
                if (v.is_number() && !d.empty()) {
                    double x = v.get<double>() / *fk;
                    if (d == "FL") x /= *lm;
                    v = std::round(x * scale) / scale;
                }
                out.push_back(v);
            }
            data.push_back(out);
        }
        // TABLE_NAME names the answer's member; the table type when it is not given.
        const std::string name = arg.value("TABLE_NAME", type);
        return json(200, Json{{name, {{"FORCE", unit.value("FORCE", "kN")}, {"DIST", unit.value("DIST", "m")},
                                      {"HEAD", cols}, {"DATA", data}}}});
    }

    Reply anal() {
        // Analysis needs at least one NODE record.
        if (m_db.value("NODE", Json::object()).empty())
            return json(200, Json{{"error", {{"message", "no model to analyse"}}}});
        m_analyzed = true;
        return json(200, Json{{"message", "analysis completed"}});
    }

    // A rest of "COL-TABLE" gives code "COL" and action "TABLE"; a code with dashes stays whole as
    // only the last dash splits.
    Reply design(const std::string& path, const std::string& text) {
        if (path.rfind(kDesignBase, 0) != 0) return notFound();
        const std::string rest = path.substr(std::string(kDesignBase).size());
        const auto dash = rest.rfind('-');
        if (dash == std::string::npos) return notFound();
        const std::string code = rest.substr(0, dash), what = rest.substr(dash + 1);
        // Only codes that are members of the design fixture are served.
        if (!m_design.contains(code)) return notFound();
        // ANAL needs a prior /doc/ANAL, and TABLE needs a prior ANAL of the same code; any model
        // write clears both.
        if (what == "ANAL") {
            if (!m_analyzed) return json(200, Json{{"error", {{"message", "analysis results are not available"}}}});
            m_designed.insert(code);
            return json(200, Json{{"message", "design completed"}});
        }
        if (what != "TABLE") return notFound();
        if (!m_designed.count(code)) return json(200, Json{{"error", {{"message", "design results are not available"}}}});
        Json body = Json::parse(text, nullptr, false);
        const Json arg = body.is_object() ? body.value("Argument", Json::object()) : Json::object();
        const std::string tableType = arg.value("TABLE_TYPE", "WID+STORY");
        if (tableType != "WID+STORY" && tableType != "WID")
            return json(200, Json{{"error", {{"message", "table type " + tableType + " is not available"}}}});
        // 1 keeps passing rows, 2 keeps failing ones, anything else keeps all. A row passes when
        // CHK is "OK", or always when there is no CHK column.
        const int result = arg.value("RESULT", 0);
        const Json src = m_design[code];
        const Json head = src.value("HEAD", Json::array());
        int iChk = -1;
        for (std::size_t i = 0; i < head.size(); ++i)
            if (head[i] == "CHK") iChk = static_cast<int>(i);
        Json data = Json::array();
        for (const auto& row : src.value("DATA", Json::array())) {
            const bool pass = iChk < 0 || row[iChk] == "OK";
            if ((result == 1 && !pass) || (result == 2 && pass)) continue;
            data.push_back(row);
        }
        return json(200, Json{{code + "-TABLE", {{"HEAD", head}, {"DATA", data}}}});
    }

    // m_mutex guards the model, selection, log, faults and result flags; m_wakeMutex serves only
    // the stall wait.
    std::mutex m_mutex;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    // Atomic because the stall predicate reads it without m_mutex.
    std::atomic<bool> m_stopping{false};
    std::string m_key;
    Json m_db, m_select, m_tables, m_design;
    Json m_log = Json::array();
    std::vector<Fault> m_faults;
    bool m_analyzed = false;
    std::set<std::string> m_designed;
};

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    // The default fixture path comes from a compile-time macro.
    std::string fixturePath = KESTO_MAPISIM_FIXTURE;
    std::string key = "KESTO-SIM-KEY";
    bool exitOnEof = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag given last without its value ends the program with status 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // Text that is not a number gives port 0, which asks for any free port.
        if (a == "--port") port = std::atoi(next().c_str());
        else if (a == "--fixture") fixturePath = next();
        else if (a == "--key") key = next();
        else if (a == "--exit-on-eof") exitOnEof = true;
        else {
            std::cerr << "usage: kesto-mapisim [--port N] [--fixture FILE] [--key KEY] [--exit-on-eof]\n";
            return 2;
        }
    }
    std::ifstream in(fixturePath);
    // Parsing without exceptions: a file that cannot be read or parsed ends with status 1.
    Json fixture = Json::parse(in, nullptr, false);
    if (!in || !fixture.is_object()) {
        std::cerr << "cannot read the fixture " << fixturePath << "\n";
        return 1;
    }

    httplib::Server svr;
    // One request per connection: an idle keep-alive connection would hold a worker thread.
    svr.set_keep_alive_max_count(1);
    // At most 24 requests are served at once; a stalled request keeps its worker for the whole
    // wait.
    svr.new_task_queue = [] { return new httplib::ThreadPool(24); };
    Sim sim(std::move(fixture), key);
    sim.mount(svr);

    // Loopback only: the simulator is never reachable from another machine.
    const int bound = port == 0 ? svr.bind_to_any_port("127.0.0.1") : (svr.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // std::endl flushes, so a parent process reading "PORT <n>" sees it at once.
    std::cout << "PORT " << bound << "\n"
              << "MAPI base http://127.0.0.1:" << bound << "/gen  MAPI-Key " << key << std::endl;

    // When stdin reaches end of file, the server and any stalled requests are stopped.
    if (exitOnEof) {
        std::thread([&] {
            std::string line;
            while (std::getline(std::cin, line)) {
            }
            sim.stop();
            svr.stop();
        }).detach();
    }
    // Blocks until the server stops; stall waits are then woken so their requests end.
    svr.listen_after_bind();
    sim.stop();
    return 0;
}
