#pragma once
// The beam screen module (id `beam`): every rectangular concrete beam of the analysis model (or of a
// storey, or of the Gen selection) sized, designed from the member-force table, unified, checked for
// deflection, grouped, named, and written back as MGT text or straight into the model.
#include <QString>
#include <functional>

#include "core/module.h"
#include "modules/beam/prep/beamcalc.h"

namespace kesto::beam {

ModuleRecord beamRecord();

// What the screen offers besides the module api; its tests drive these directly.
class BeamScreen {
public:
    virtual ~BeamScreen() = default;
    virtual void setModel(BeamModel m) = 0;
    virtual const BeamModel& model() const = 0;
    virtual void readGen(std::function<void(bool)> done) = 0;
    // Reads the design forces (and with the deflection check the service forces) when their
    // signature changed, then calculates.
    virtual void calcWithForces(std::function<void(bool)> done) = 0;
    virtual const BeamRun* run() const = 0;
    virtual std::string mgtText(bool mgtx) const = 0;
    // The write of sections and elements through the confirmed write; done(true) when written and
    // read back as written.
    virtual void writeGen(QWidget* anchor, std::function<void(bool)> done) = 0;
    virtual void undoWrite(QWidget* anchor, std::function<void(bool)> done) = 0;
    virtual bool canUndo() const = 0;
    // A rectangle dragged over a storey's plan, in drawing units: the beams it crosses set that
    // storey's depth. False when it was a click.
    virtual bool pick(const std::string& storey, double x0, double y0, double x1, double y1) = 0;
    virtual void clearPicks() = 0;
    virtual QString lastToast() const = 0;
};

}  // namespace kesto::beam
