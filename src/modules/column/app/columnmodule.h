#pragma once
// The column screen module (id `column`): every rectangular concrete column of the analysis model
// (or of a storey, or of the Gen selection) designed from the member-force table, grouped, named,
// standardised, and written back as MGT text or straight into the model.
#include <QString>
#include <functional>

#include "core/module.h"
#include "modules/column/prep/columncalc.h"

namespace kesto::column {

ModuleRecord columnRecord();

// What the screen offers besides the module api; its tests drive these directly.
class ColumnScreen {
public:
    virtual ~ColumnScreen() = default;
    virtual void setModel(ColumnModel m) = 0;
    virtual const ColumnModel& model() const = 0;
    // Reads the model over the Gen link; done(true) when a model was taken.
    virtual void readGen(std::function<void(bool)> done) = 0;
    // Reads the member forces of the columns in scope (when their signature changed) and calculates.
    virtual void calcWithForces(std::function<void(bool)> done) = 0;
    virtual const ColumnRun* run() const = 0;
    virtual std::string mgtText(bool mgtx) const = 0;
    // The write of sections and elements through the confirmed write; done(true) when written and
    // read back as written.
    virtual void writeGen(QWidget* anchor, std::function<void(bool)> done) = 0;
    // Undoes the last write (the records it replaced written back).
    virtual void undoWrite(std::function<void(bool)> done) = 0;
    virtual QString lastToast() const = 0;
};

}  // namespace kesto::column
