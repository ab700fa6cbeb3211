#pragma once
// Steel H-section members (columns, beams, braces) checked to KDS 14 31 10 (LRFD) over any number of
// force combinations, and the lightest KS D 3502 H-shape that meets a target ratio, a stiffness floor
// and a depth policy.
//
// Units: N, mm, MPa; moments N·mm; axial force positive in compression. x is bending in the plane of
// the web, y in the plane of the flanges.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "modules/steel/engine/steelbase.h"

namespace kesto::steel {

using kesto::Status;
using kesto::Warning;

struct Phi {
    double flex = 0.90;
    double comp = 0.90;
    double tens = 0.90;
    double shearRolledWeb = 1.00;  // web with h/tw ≤ 2.24·√(E/Fy)
    double shear = 0.90;
};
inline constexpr Phi PHI{};

struct Klr {
    double column = 200;  // columns and braces
    double beam = 300;
};
inline constexpr Klr KLR{};

struct Defaults {
    double target = 0.95;
    double keepCol = 0;
    double keepBeam = 1.0;
    int nPre = 8;
    int retry = 3;
    const char* grade = "SM355";
    double Kx = 1.0, Ky = 1.0, Cb = 1.0;
};
inline constexpr Defaults DEF{};

// ---------------------------------------------------------------------------------------------
// Records

struct Dims {
    double H = 0, B = 0, tw = 0, tf = 0, r1 = 0;
    double W = 0;  // kg/m; the catalogue weight that orders candidates
    std::string name;
};

// One row of the candidate catalogue: KS D 3502 H-shapes, in mm, mm², mm⁴ and kg/m.
struct CandidateRow {
    std::string name;
    double H = 0, B = 0, tw = 0, tf = 0, r1 = 0;
    double A = 0, W = 0, Ix = 0, Iy = 0;
};
// The H rows of the section table, converted once.
const std::vector<CandidateRow>& hRows();
std::string hName(double H, double B, double tw, double tf);

struct ForceCase {
    std::string name;
    std::string end;  // I, 1/4, 2/4, 3/4, J
    double P = 0;     // N, compression positive
    double Mx = 0, My = 0;
    double Vx = 0, Vy = 0;
};

struct CheckOptions {
    std::string kind = "column";  // column, beam, brace
    double Kx = DEF.Kx, Ky = DEF.Ky, Cb = DEF.Cb;
    double Lx = 0, Ly = 0, Lb = 0;  // mm; missing counts as 0
};

// ---------------------------------------------------------------------------------------------
// Results of the steps

struct ElementClass {
    double ratio = 0, lp = 0, lr = 0;
    std::string cls;  // 조밀, 비조밀, 세장
};
struct Classes {
    double lambdaE = 0, kc = 0;
    ElementClass flange, web;   // for flexure
    double flangeComp = 0;      // 0.56·λE
    double webComp = 0;         // 1.49·λE
};
struct QFactor {
    double Qs = 1, Qa = 1, Q = 1;
    int rounds = 0;
};
struct Axial {
    double KLrx = 0, KLry = 0, KLr = 0;
    double Q = 1, Qs = 1, Qa = 1;
    double Fe = 0, Fcr = 0;
    bool elastic = false;
    double Pn = 0, phiPn = 0;
};
struct Tension {
    double Pn = 0, phiPn = 0;
};
struct FlexX {
    double Mp = 0, Lp = 0, Lr = 0, Lb = 0, Cb = 1;
    std::optional<double> Fcr;  // elastic lateral-torsional range only
    std::string mode;
    double Mn = 0, phiMn = 0;
};
struct FlexY {
    double Mp = 0, Mn = 0, phiMn = 0;
    std::string mode;  // 소성휨 Mp, 플랜지 국부좌굴
};
struct ShearAxis {
    double ratio = 0;  // h/tw or b/t
    double Cv = 1, phi = 0.9, Vn = 0, phiVn = 0;
    std::string branch;
};
struct Shear {
    ShearAxis x, y;
};

struct CaseItem {
    std::string id;    // PM, VX, VY
    std::string name;  // 휨-압축 상호작용, 강축 전단, 약축 전단
    double demand = 0, capacity = 0;
    double ratio = 0;
    std::string note;  // "H1-1a · Pr/Pc 0.123", "Cv 1.000"
};
struct CaseCheck {
    std::string name, end;
    bool compression = false;
    double Pr = 0, Pc = 0, PrPc = 0, mx = 0, my = 0;
    CaseItem items[3];
    int gov = 0;
    double ratio = 0;
};

struct Strengths {
    Section sec;
    double Fy = 0;
    Classes cls;
    Axial ax;
    Tension tn;
    FlexX fx;
    FlexY fy;
    Shear sv;
};

struct Check {
    Strengths st;
    double klrLimit = 200;
    bool slenderOk = true;
    bool webSlender = false;
    std::vector<CaseCheck> cases;  // every case, when asked for
    std::optional<CaseCheck> worst;
    int worstIndex = -1;
    double ratio = 0;
    bool ok = false;
    Json toJson() const;
};

struct Constraints {
    double target = DEF.target;
    double keepIx = 0, keepIy = 0;          // mm⁴ floors (for pick)
    std::optional<double> dMax, dMin, wMax;  // mm, mm, kg/m
    int nPre = DEF.nPre;
    int retry = DEF.retry;  // read and checked for older inputs; failed rechecks no longer end the search
    bool keepCases = true;  // the passing candidate's check keeps every case, as the current one does
};

struct Scan {
    int tried = 0;     // candidates checked on the pre-selected cases
    int screened = 0;  // candidates set aside by depth, weight or stiffness before any check
    int candidates = 0;
    double target = DEF.target;
    int nPre = 0;  // pre-selected cases used
    int rechecksFailed = 0;
};

struct Pick {
    bool found = false;
    CandidateRow row;
    Check check;
    double Fy = 0;
    bool recheck = false;  // the full ratio came out above the pre-selected one
    Scan scan;
};

struct Member {
    std::string name;
    std::string kind = "column";  // column, beam, brace
    Dims sec;
    std::vector<ForceCase> cases;
    bool locked = false;
    double Lx = 0, Ly = 0, Lb = 0;
};

struct MemberOptions {
    std::string grade = DEF.grade;
    double Kx = DEF.Kx, Ky = DEF.Ky, Cb = DEF.Cb;
    std::vector<std::string> kinds;  // kinds to design; empty: columns and beams
};

struct MemberConstraints {
    double target = DEF.target;
    std::optional<double> keepI;  // fraction of the current Ix and Iy; default keepCol / keepBeam by kind
    std::string depth = "free";   // keep, down, free
    int nPre = DEF.nPre;
    int retry = DEF.retry;
    // The current and the picked section's checks keep every case (one member on its own); a batch of
    // thousands of members with hundreds of cases each keeps only the worst.
    bool keepCases = true;
};

struct Note {
    std::string key, text;
    bool soft = true;
};

struct Decision {
    Status status = Status::ok;
    std::vector<Warning> warnings;
    std::vector<Note> notes;
    std::string decision;  // down, up, keep, lock, ng, noforce, error
    std::string error;
    Dims sec0;
    double Fy0 = 0;
    std::optional<Check> cur;
    std::optional<Pick> pick;
    Scan scan;
    Json toJson() const;
};

// ---------------------------------------------------------------------------------------------
// Operations

Section sectionOf(const Dims& d);
// Yield stress from the flange thickness; SS275 at that thickness when the grade's bands end below it.
std::optional<double> fyOf(std::string_view grade, double tf);
Classes classify(const Section& s, double Fy);
QFactor qFactor(const Section& s, double Fy, double KLr);
Axial axial(const Section& s, double Fy, const CheckOptions& o);
Tension tension(const Section& s, double Fy);
FlexX flexX(const Section& s, double Fy, double Lb, double Cb);
FlexY flexY(const Section& s, double Fy);
Shear shear(const Section& s, double Fy);
Strengths strengths(const Section& s, double Fy, const CheckOptions& o);
CaseCheck checkCase(const ForceCase& c, const Strengths& st);
// keepCases: store every case's check (for reports); the search keeps only the worst.
Check check(const Section& s, double Fy, const std::vector<ForceCase>& cases, const CheckOptions& o,
            bool keepCases = true);
std::vector<std::size_t> preselect(const std::vector<ForceCase>& cases, const Section& s, int nPre);
Pick pick(const Dims& sec0, const std::string& grade, const std::vector<CandidateRow>& rows,
          const std::vector<ForceCase>& cases, const CheckOptions& o, const Constraints& c);
Decision member(const Member& m, const std::vector<CandidateRow>& rows, const MemberOptions& o,
                const MemberConstraints& c);

Json toJson(const Section& s);
Json toJson(const Strengths& st);
Json toJson(const CaseCheck& c);

}  // namespace kesto::steel
