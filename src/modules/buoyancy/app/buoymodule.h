#pragma once
// The buoyancy screen module (id `buoy`).
#include <QString>
#include <functional>

#include "core/module.h"

namespace kesto::buoy {

ModuleRecord buoyRecord();

// What the screen offers besides the module api; its tests drive these directly.
class BuoyScreen {
public:
    virtual ~BuoyScreen() = default;
    // "From Gen": reads the model and takes its base nodes (reactions cleared).
    virtual void readGen(std::function<void(bool)> done) = 0;
    // "반력 읽기": the self-weight reactions of the base nodes, 100 nodes a request.
    virtual void readReactions(std::function<void(bool)> done) = 0;
    virtual QString lastToast() const = 0;
};

}  // namespace kesto::buoy
