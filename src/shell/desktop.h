#pragma once
#include "shell/commandline.h"

namespace kesto {
class Suite;
}

namespace kesto::shell {

void setApplicationIdentity();
// Loads the fonts, restores the common settings and seeds the seen map (after registration).
void startCore(Suite& suite);

// Starts the window system and runs the desktop program until its last window closes.
int runDesktop(int argc, char** argv, const Invocation& inv, const Registrar& registrar);

}  // namespace kesto::shell
