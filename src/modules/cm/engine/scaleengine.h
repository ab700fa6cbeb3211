#pragma once
// ScaleEngine: the response-spectrum scale-up factor Cm = k·Vs/Vd per horizontal direction
// (KDS 41 17 00), from a reaction table pasted from the analysis program or from base shears typed in.
// Reads the table (tab- or space-separated, thousands commas, header rows, SUMMATION rows), pairs the
// static EX/EY cases with the dynamic RX/RY ones and does the arithmetic. Pure; Cm has no unit.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::cm {

inline constexpr double K_DEF = 0.85;
inline constexpr double MP_MIN = 90;  // mass participation lower bound (%), carried only
inline constexpr const char* MAN_NAME = "직접 입력";

std::vector<std::string> tokens(std::string_view line);
bool isNum(std::string_view token);
// The value of a numeric token (thousands commas allowed); NaN when it is not one.
double numOf(std::string_view token);

enum class CaseKind { None, Static, Dyn };
CaseKind kindOf(const std::string& name);
char dirOf(const std::string& name);  // 'X', 'Y' or 0

struct Case {
    std::string name, key;
    double fx = 0, fy = 0, fz = 0;
    int rows = 0;          // node rows added
    bool fromSum = false;  // the values come from a summation row
    CaseKind kind = CaseKind::None;
    char dir = 0;
};

struct Parsed {
    std::vector<Case> cases;
    int lines = 0;       // lines read
    std::string error;   // no case at all
};
Parsed parseReaction(std::string_view text);

// Case keys (upper-case names) picked for static X, static Y, dynamic X, dynamic Y; empty: none.
struct Pick {
    std::string sx, sy, dx, dy;
};
// Base shears typed in, used when positive.
struct Manual {
    double sx = 0, sy = 0, dx = 0, dy = 0;
};
Pick autoPair(const std::vector<Case>& cases);
// Keeps the picks that still name a case, fills the others automatically.
Pick refreshPick(const Pick& old, const std::vector<Case>& cases);
const Case* caseOf(const std::vector<Case>& cases, const std::string& key);
// A dynamic case added up from several node rows: its modally combined reactions overstate the shear.
bool summedRows(const Case& c);

struct DirResult {
    char dir = 'X';
    std::string sName, dName;
    bool sMan = false, dMan = false;
    double Vs = 0, Vd = 0, k = K_DEF, Vmin = 0, ratio = 0, sf = 0, cross = 0, crossS = 0;
    bool ok = false, need = false;
    double apply = 0;
};
DirResult factorOf(char dir, const std::vector<Case>& cases, const Pick& pick, const Manual& man, double k);

struct Stage {
    std::string name;
    std::vector<Case> cases;
    int lines = 0;
    std::string error;
    Pick pick;
    Manual manual;
    // Carried through unchanged.
    std::optional<double> mpX, mpY, periodX, periodY;
    std::optional<int> modeX, modeY;
};
struct StageResult {
    std::string name;
    std::vector<Case> cases;
    int lines = 0;
    std::string error;
    std::vector<std::string> miss;  // "정적 X", "정적 Y", "동적 X", "동적 Y"
    Pick pick;
    Manual manual;
    std::vector<char> sumRisk;  // X and/or Y
    DirResult X, Y;
    double k = K_DEF;
    std::optional<double> mpX, mpY, periodX, periodY;
    std::optional<int> modeX, modeY;
    bool ok = false;
};
StageResult runStage(const Stage& s, double k);
std::vector<StageResult> runAll(const std::vector<Stage>& stages, double k);

// The tool's calculation ("Cm 산정") on its inputs, with the messages it shows.
struct ToolInput {
    std::string text;
    Pick pick;
    Manual manual;
    double k = K_DEF;
};
struct ToolOutcome {
    bool shown = false;           // a result to show
    std::string message;          // why not (red line)
    bool markText = false;        // the text field is marked
    std::string block;            // the long message of the node-row risk
    StageResult stage;
    Pick pick;                    // after reading
    std::vector<std::string> notes;
};
ToolOutcome calculate(const ToolInput& in);
std::vector<std::string> notesOf(const StageResult& s);

// The reading line under the text field.
std::string readingLine(const Parsed& p);
// "{name} (동적)" etc. for a case offered in a selector of the other kind.
std::string kindLabel(CaseKind k);

}  // namespace kesto::cm
