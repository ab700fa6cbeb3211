#pragma once
// The steel screen module (id `steel`): the model read from Gen, every steel H member of the scope
// checked, the lightest sections chosen, and the changes written back as MGT text or through MAPI.
#include <QString>
#include <functional>

#include "core/module.h"
#include "modules/steel/prep/steelcalc.h"

namespace kesto::steel {

ModuleRecord steelRecord();

// What the screen offers besides the module api; its tests drive these directly.
class SteelScreen {
public:
    virtual ~SteelScreen() = default;
    virtual void setModel(SteelModel m) = 0;
    virtual const SteelModel& model() const = 0;
    virtual const SteelRun* steelRun() const = 0;
    // "From Gen": the model; done(true) when one was taken.
    virtual void readGen(std::function<void(bool)> done) = 0;
    // "젠 선택 읽기": the selected elements become the scope.
    virtual void readSelection(std::function<void(bool)> done) = 0;
    // F5 with the force table read over the Gen link when its signature changed.
    virtual void calcWithForces(std::function<void(bool)> done) = 0;
    // The MGT dialog; nullptr with a toast when there is nothing to write.
    virtual QWidget* openMgt() = 0;
    // "젠에 쓰기" and "되돌리기".
    virtual void writeGen(std::function<void(bool)> done) = 0;
    virtual bool canUndo() const = 0;
    virtual void undoGen(std::function<void(bool)> done) = 0;
    virtual QStringList writeLog() const = 0;
    virtual QString lastToast() const = 0;
};

}  // namespace kesto::steel
