#pragma once
// `kesto calc` and `kesto report`: a state file run through its module without a window. `calc` runs
// the module's calculation alone (no application object, no widget); `report` mounts the screen
// offscreen and drives it through its api exactly as the desktop does. Every ready module runs,
// released or not.
#include "shell/commandline.h"

namespace kesto::shell {

// Exit status: 0 a result the module accepts (and the report written), 2 a run the module blocks or
// that has no result (its messages on standard error), 1 a file or module that cannot be used, or a
// report that cannot be written.
int runBatch(const Invocation& inv, const char* argv0, const Registrar& registrar);

}  // namespace kesto::shell
