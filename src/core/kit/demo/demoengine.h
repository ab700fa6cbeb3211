#pragma once
// A small engine that exists to exercise the screen kit and the batch command: flexure of a simply
// supported rectangular beam under a uniform load. Pure: N, mm, MPa in; plain result out.
#include <string>
#include <vector>

#include "base/json.h"
#include "core/kit/calculation.h"

namespace kesto::kitdemo {

struct DemoInput {
    double b = 300, h = 600, cover = 40;  // mm
    double fck = 24, fy = 400;            // MPa
    double span = 6000;                   // mm
    double w = 30;                        // N/mm (kN/m), factored, without self weight
    bool selfWeight = true;
    std::string barName = "D22";
    int bars = 4;
    int stations = 60;  // moment stations along the span, for the appendix
};

struct DemoWarning {
    std::string key, message;
};

struct DemoResult {
    std::string status = "ok";  // ok | input
    std::vector<DemoWarning> warnings, notes;
    double wu = 0, Mu = 0, d = 0, As = 0, a = 0, phiMn = 0, ratio = 0;
    bool pass = false;
    std::vector<std::pair<double, double>> moments;  // (x mm, M N·mm)
    Json toJson() const;
};

DemoResult runDemo(const DemoInput& in);

// The screen's inputs (the state record) and their reading into the engine's units.
kit::Schema demoSchema();
DemoInput demoInput(const Json& S);
// The module's verdict on a run: the engine's own status decides.
kit::Calculation demoVerdict(const DemoResult& r);
// The calculation from a state record, as `kesto calc` and the screen run it.
kit::CalcEntry demoCalculation();

}  // namespace kesto::kitdemo
