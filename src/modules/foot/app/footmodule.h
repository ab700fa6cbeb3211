#pragma once
// The footing screen module (id `foot`).
#include <QString>

#include "core/module.h"

namespace kesto::foot {

ModuleRecord footRecord();

// What the screen offers besides the module api; its tests drive these directly.
class FootScreen {
public:
    virtual ~FootScreen() = default;
    // "뚫림전단으로 보내기": stores the hand-over and opens the punching-shear module; false (with a
    // toast) when the footing is not one column on soil or has no result.
    virtual bool sendToPunching() = 0;
    // "격자 생성": the pile table becomes the grid of the grid inputs.
    virtual void makePileGrid() = 0;
    virtual QString lastToast() const = 0;
};

}  // namespace kesto::foot
