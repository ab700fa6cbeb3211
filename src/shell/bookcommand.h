#pragma once
// `kesto book PROJECT.kesto [-o BOOK.pdf] [--summary]`: a project's calculation book without a window.
#include "shell/commandline.h"

namespace kesto::shell {

// Exit status: 0 every module of the project bound, 2 the book written with modules left out (each
// named with its reason on standard error and on the contents page), 1 a project file that cannot be
// used or a book that cannot be written.
int runBook(const Invocation& inv, const char* argv0, const Registrar& registrar);

}  // namespace kesto::shell
