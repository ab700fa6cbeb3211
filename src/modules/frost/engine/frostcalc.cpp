/*
 * Turns a flat frost record into a checked calculation. The record is normalised against the
 * engine's station list and numeric limits, loaded through the schema, and then passed to
 * runFrost. runFrost either collects every blocking input or runs the engine by station or by
 * coordinates, and verdictOf maps the engine status onto a verdict with its blocking messages. The
 * engine's tables are the built-ins overlaid with each stored table that passes checkTableCsv
 * again.
 */
#include "modules/frost/engine/frostcalc.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "base/jsonlimits.h"

namespace kesto::frost {

namespace {

using kit::FieldKind;

std::optional<double> numberOf(const Json& v) {
    if (v.is_number() && std::isfinite(v.get<double>())) return v.get<double>();
    return std::nullopt;
}

// A text typed into a number field: the whole of it, spaces around allowed.
std::optional<double> numberInText(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::nullopt;
    const auto b = s.find_last_not_of(" \t\r\n");
    const char* p = s.data() + a;
    const char* e = s.data() + b + 1;
    // std::from_chars does not accept a leading '+', so it is skipped here. For example, " +12.5 "
    // parses to 12.5, while "12 m" is rejected because parsing stops before the end.
    if (*p == '+') ++p;
    double d = 0;
    auto [end, ec] = std::from_chars(p, e, d);
    if (ec != std::errc() || end != e || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::filesystem::path pathOf(const std::string& utf8) {
    // Building the path from a u8string reads the bytes as UTF-8 whatever the platform's narrow
    // encoding, so Korean folder names keep their characters on Windows.
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string sourceLabel(const Json& stored) {
    // The first ten characters of the stored yyyy-MM-ddTHH:mm:ss timestamp are its date; an absent
    // file name shows as "?".
    const std::string date = stored.value("importedAt", std::string()).substr(0, 10);
    return stored.value("file", std::string("?")) + " (" + date + " 불러옴)";
}

}  // namespace

kit::Schema frostSchema() {
    kit::Schema s;
    s.ver = 1;
    s.fields = {
        {"projName", FieldKind::Text, "", {}, false, false, false},
        {"noStation", FieldKind::Choice, false, {{false, "측후소 선택"}, {true, "좌표 직접 입력"}}},
        {"station", FieldKind::Text, "서울"},
        {"lat", FieldKind::Number, nullptr, {}, true},
        {"lon", FieldKind::Number, nullptr, {}, true},
        {"elevMax", FieldKind::Number, nullptr, {}, true},
        // Both ways are always computed; older records with another mode read as this one.
        {"tfMode", FieldKind::Choice, "auto", {{"auto", "자동"}}, false, false, false},
    };
    return s;
}

Json normaliseRecord(const Json& in, const FrostEngine& e, std::vector<std::string>* fixes) {
    Json s = in.is_object() ? in : Json::object();
    auto fix = [&](std::string item) {
        if (fixes) fixes->push_back(std::move(item));
    };
    // A station not in the list stays as it is: the run names it instead of computing another place.
    // Blanks around a listed name are only a typing slip.
    if (s.contains("station") && s["station"].is_string()) {
        const std::string name = s["station"].get<std::string>();
        const auto a = name.find_first_not_of(" \t\r\n");
        const std::string trimmed = a == std::string::npos ? std::string() : name.substr(a, name.find_last_not_of(" \t\r\n") - a + 1);
        // The trimmed name replaces the given one only when the given name is unknown and the
        // trimmed one is known: " 서울 " becomes "서울", while " 평양 " stays untouched for runFrost to
        // report.
        if (!e.station(name) && trimmed != name && e.station(trimmed)) {
            fix("측후소 지점 '" + name + "' → '" + trimmed + "'");
            s["station"] = trimmed;
        }
    }
    auto blankUnless = [&](const char* key, double lim, const char* label) {
        // An absent or null value is left alone, so a blank stays blank and produces no
        // correction.
        if (!s.contains(key) || s[key].is_null()) return;
        const Json& v = s[key];
        std::optional<double> x = numberOf(v);
        if (!x && v.is_string()) x = numberInText(v.get<std::string>());
        // A number, or numeric text, within ±lim is stored as a number without a correction entry;
        // anything else becomes null and is listed. Lat 95 exceeds 90 and is blanked, while lon
        // "127.5" becomes 127.5.
        if (!x || std::abs(*x) > lim) {
            fix(std::string(label) + " → 빈칸");
            s[key] = nullptr;
        } else {
            s[key] = *x;
        }
    };
    blankUnless("lat", 90, "위도");
    blankUnless("lon", 180, "경도");
    blankUnless("elevMax", std::numeric_limits<double>::infinity(), "최고표고");
    return s;
}

Json keepUnknownChoices(const Json& given, Json loaded) {
    // A noStation in the given record that is neither boolean nor null is written back over the
    // loaded value, so runFrost sees the unknown value and names it.
    if (given.is_object() && given.contains("noStation") && !given["noStation"].is_boolean() && !given["noStation"].is_null())
        loaded["noStation"] = given["noStation"];
    return loaded;
}

FrostRun runFrost(const FrostEngine& e, const Json& S) {
    FrostRun r;
    // What the record holds but the screen does not offer is named, never guessed at.
    const Json how = S.value("noStation", Json(false));
    // An unknown way of giving the place ends the check at once with a single entry, because the
    // other requirements depend on which way is meant.
    if (!how.is_boolean()) {
        r.missing.push_back({"noStation", "위치 입력 방식 '" + (how.is_string() ? how.get<std::string>() : how.dump()) +
                                              "' 를 알 수 없습니다. 측후소 선택 · 좌표 직접 입력 중에서 고르십시오."});
        return r;
    }
    const bool grid = how.get<bool>();
    if (!grid) {
        const Json st = S.value("station", Json("서울"));
        const std::string name = st.is_string() ? st.get<std::string>() : st.dump();
        if (!e.station(name))
            r.missing.push_back({"station", "측후소 지점 '" + name + "' 를 알 수 없습니다. 목록에서 측후소 지점을 고르십시오."});
    }
    const auto elev = numberOf(S.value("elevMax", Json()));
    const auto lat = numberOf(S.value("lat", Json())), lon = numberOf(S.value("lon", Json()));
    // Every missing input is collected before returning, elevation first, so one run lists them
    // all in this order.
    if (!elev) r.missing.push_back({"elevMax", "2 표고: 최고표고를 입력하십시오."});
    if (grid && !lat) r.missing.push_back({"lat", "1 위치: 위도를 입력하십시오."});
    if (grid && !lon) r.missing.push_back({"lon", "1 위치: 경도를 입력하십시오."});
    if (!r.missing.empty()) return r;
    r.ran = true;
    if (grid) {
        FrostChoice c = e.byCoordAuto(*lat, *lon, *elev);
        r.res = c.chosen;
        r.note = c.note;
        if (!c.chosen.tableMissing && c.chosen.Fm) r.alt = c.alternative;
    } else {
        r.res = e.byStation(S.value("station", std::string("서울")), *elev);
    }
    return r;
}

Json resultJson(const FrostRun& r) {
    if (!r.ran) return Json();
    Json j = r.res.toJson();
    if (!r.alt.empty()) j["동결기간_대안"] = r.alt;
    return j;
}

kit::Calculation verdictOf(const FrostRun& r) {
    kit::Calculation c;
    if (!r.ran) {
        c.blocking = r.missing;
        return c;
    }
    c.result = resultJson(r);
    if (!r.note.empty()) c.notes.push_back({"", r.note});
    // kManual still yields Ok, so a result that needs manual review can still be reported.
    if (r.res.status == kOk || r.res.status == kManual) {
        c.verdict = kit::Verdict::Ok;
    } else if (r.res.status == kNotApplicable) {
        c.verdict = kit::Verdict::NA;
        // Not-applicable blocks with an empty key, tied to no single input; the remaining status
        // blocks on elevMax, the field behind it.
        c.blocking.push_back({"", r.res.msg});
    } else {
        // 검토필요: the highest elevation gives a negative index.
        c.verdict = kit::Verdict::Input;
        c.blocking.push_back({"elevMax", r.res.msg});
    }
    return c;
}

std::string tableKindName(TableKind k) { return k == TableKind::Stations ? "측후소 표(표 1-1)" : "격자 표(표 1-2)"; }

const char* storedTableFile(TableKind k) { return k == TableKind::Stations ? "stations.json" : "grid.json"; }

FrostTables loadStoredTables(const std::string& dir, std::vector<std::string>* problems) {
    FrostTables t = FrostTables::builtIn();
    // An empty folder name, which frostCalculation passes when no data folder is given, leaves the
    // built-in tables in place.
    if (dir.empty()) return t;
    auto problem = [&](TableKind k, const char* what) {
        if (problems) problems->push_back(tableKindName(k) + what);
    };
    for (TableKind k : {TableKind::Stations, TableKind::Grid}) {
        const std::filesystem::path p = pathOf(dir) / storedTableFile(k);
        std::error_code ec;
        // A missing file, or one whose existence cannot be checked, is skipped without a problem
        // entry, and the built-in table stays.
        if (!std::filesystem::exists(p, ec)) continue;
        // Only a regular file: opening a pipe would wait for a writer.
        std::ifstream f;
        if (std::filesystem::is_regular_file(p, ec)) f.open(p, std::ios::binary);
        if (!f) {
            problem(k, ": 저장된 파일을 열 수 없어 내장 표를 씁니다");
            continue;
        }
        std::ostringstream text;
        text << f.rdbuf();
        const Json j = parseOutsideJson(text.str());
        // A file that is not an object with a string csv gets a default TableCheck instead of
        // being checked. The kind comparison below also refuses a valid table stored under the
        // other kind's file name.
        TableCheck c = j.is_object() && j.contains("csv") && j["csv"].is_string() ? checkTableCsv(j["csv"].get<std::string>())
                                                                                   : TableCheck{};
        // A stored table is trusted only as far as it passes the same check as on import.
        if (!c.ok || c.kind != k) {
            problem(k, ": 저장된 표가 검사를 통과하지 못해 내장 표를 씁니다");
            continue;
        }
        if (k == TableKind::Stations) {
            t.stations = std::move(c.stations);
            t.stationSource = sourceLabel(j);
            t.stationsBuiltIn = false;
        } else {
            t.grid = std::move(c.grid);
            t.gridSource = sourceLabel(j);
            t.gridBuiltIn = false;
        }
    }
    return t;
}

kit::Calculation calculateLoaded(std::shared_ptr<const FrostEngine> e, const Json& S) {
    FrostRun run = runFrost(*e, S);
    kit::Calculation c = verdictOf(run);
    // The detail holds the state, the run and a shared owner of the engine, so the engine lives as
    // long as the calculation keeps its detail.
    kit::setDetail(c, FrostDetail{S, std::move(run), std::move(e)});
    return c;
}

kit::CalcEntry frostCalculation() {
    return {"frost", [](const Json& flat, const kit::CalcContext& ctx) {
                // Tables are loaded on every call, so an import is seen by the next script run
                // without a restart.
                const std::string dir = ctx.dataDir.empty() ? std::string() : ctx.dataDir + "/frost";
                auto e = std::make_shared<const FrostEngine>(loadStoredTables(dir, nullptr));
                // Normalising uses this call's engine, because which station names are known
                // depends on the stored station table.
                const Json given = normaliseRecord(flat, *e, nullptr);
                const Json S = keepUnknownChoices(given, kit::withoutUi(kit::loadState(frostSchema(), given)));
                kit::Calculation c = calculateLoaded(e, S);
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::frost
