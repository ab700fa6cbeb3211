#pragma once
#include "shell/commandline.h"

namespace kesto::shell {

// Starts the window system and runs the desktop program until its last window closes.
int runDesktop(int argc, char** argv, const Invocation& inv);

}  // namespace kesto::shell
