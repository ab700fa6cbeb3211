#pragma once
// The punching-shear screen module (id `punch`).
#include <QString>

#include "core/module.h"

namespace kesto::punch {

ModuleRecord punchRecord();

// What the screen offers besides the module api; its tests drive these directly.
class PunchScreen {
public:
    virtual ~PunchScreen() = default;
    // Reads and deletes the footing's hand-over; true when it was taken.
    virtual bool takeHandoff() = 0;
    // The "인계" band, empty when no hand-over was taken.
    virtual QString handoffBand() const = 0;
};

}  // namespace kesto::punch
