#pragma once
// The analysis program's member-force table (`BeamForce`): which combinations to ask for, the
// requests in chunks, the reply read into rows per element in N and N·mm, and the signature the
// forces are kept under. Shared by every module that designs members from the model: the column and
// beam modules, moment redistribution and the steel module. Pure; the Gen link does the HTTP work
// (core/gen/genforces.h runs the chunked reading).
//
// Conventions of the table: axial force positive in tension, so P = −Axial (compression positive);
// Moment-y is about the element's local y axis (along D1, the depth), Moment-z about local z. A
// column's engine Mxx is Moment-y and Myy is Moment-z; a beam's M is Moment-y (positive taken as
// sagging) and its V is Shear-z.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace kesto::members {

// What a request is for: the components and stations asked and the columns a reply must have.
//   Column: Elem, Load, Part, Axial, Moment-y, Moment-z at PartI, PartJ (20 elements a request).
//   Beam:   Elem, Load, Part, Shear-z, Moment-y at I, 1/4, 2/4, 3/4, J (10 a request).
//   Steel:  Elem, Load, Part, Axial, Shear-y, Shear-z, Moment-y, Moment-z at the five stations (20);
//           the shears may be absent from a reply (0).
enum class Use { Column, Beam, Steel };

// The kind of the names asked for; the tag after each name must match it exactly, or the analysis
// program answers with an empty message and no table.
enum class CaseKind { Conc, Steel, Gen, Static };
std::string_view caseTag(CaseKind k);  // "(CBC)", "(CBS)", "(CB)", "(ST)"

// Elements a request, by use: 20 columns, 10 beams (five stations each), 20 steel members.
std::size_t chunkSize(Use u);
std::vector<std::vector<long long>> chunkIds(const std::vector<long long>& ids, std::size_t n);

// The body of one POST /post/TABLE ({"Argument": …}), forces in kN and m.
Json forceRequest(const std::vector<long long>& ids, const std::vector<std::string>& names, CaseKind kind, Use use);

// The design combinations of a model: the active records of the design keyword (LCOM-CONC for
// concrete, LCOM-STEEL for steel) by number; when none is active, the active LCOM-GEN records.
struct Combo {
    long long no = 0;
    std::string name;
};
struct Combos {
    std::vector<Combo> list;
    CaseKind kind = CaseKind::Conc;  // Gen when the general combinations were taken
    bool general() const { return kind == CaseKind::Gen; }
    bool empty() const { return list.empty(); }
    std::vector<std::string> names() const;
};
Combos combosOf(const Json& db, CaseKind design = CaseKind::Conc);

// Stations along an element: the ends and the quarter points.
enum class Station { I, Q1, Q2, Q3, J };
std::string_view stationName(Station s);  // "I", "Q1", "Q2", "Q3", "J"

// One row of the table in N and N·mm, signs as the analysis program gives them except P.
struct ForceRow {
    std::string name;  // combination or load case, type tag removed
    Station station = Station::I;
    double P = 0;   // −Axial: compression positive
    double Vy = 0;  // Shear-y
    double Vz = 0;  // Shear-z
    double My = 0;  // Moment-y
    double Mz = 0;  // Moment-z
};

struct ForceTable {
    std::map<long long, std::vector<ForceRow>> rows;  // by element number, in reply order
    std::vector<std::string> names;                   // distinct names, first-seen order
    std::size_t count = 0;                            // rows kept
    std::size_t dropped = 0;                          // rows of names not wanted
    std::string unitText;                             // force and moment unit, e.g. "kN · kN·m"
    bool empty() const { return count == 0; }
    // Another chunk's rows added per element.
    void merge(ForceTable&& other);
};

struct ParseResult {
    bool ok = false;
    // Why not: the analysis program's own words (`fromProgram`), or the reader's ("표 형식 아님",
    // "표 머리글 부족: …").
    std::string error;
    bool fromProgram = false;
    ForceTable table;
};

// The reply of one request. `want`: the names to keep (others dropped and counted); null keeps all.
// Columns keep I and J rows only; beams and steel the five stations. Rows without a positive
// element number, with an unknown station or with a value that is not a number are skipped.
ParseResult parseForces(const Json& body, Use use, const std::vector<std::string>* want = nullptr);

// Forces are kept under the element numbers in scope and the names asked for; a new calculation
// reads the table again only when this changes.
std::string forceSignature(const std::vector<long long>& ids, const std::vector<std::string>& names);

// Factors of a unit text to N and to mm (unknown: kN, m).
double forceFactor(std::string_view unit);
double lengthFactor(std::string_view unit);

}  // namespace kesto::members
