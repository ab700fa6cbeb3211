#pragma once
// `kesto calc` and `kesto report`: a state file run through its module without a window. The module
// is mounted offscreen and driven through its api exactly as the desktop drives it, so every screen
// module is reachable here without code of its own.
#include "shell/commandline.h"

namespace kesto::shell {

// Exit status: 0 a result (and the report written), 2 incomplete input (warnings on standard error),
// 1 a file or module that cannot be used, or a report that cannot be written.
int runBatch(const Invocation& inv, const char* argv0, const Registrar& registrar);

}  // namespace kesto::shell
