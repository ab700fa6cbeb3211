#pragma once
// `kesto engine steel`: a member with its force cases as JSON on standard input; the decision (check
// of the current section and the lightest-section search) as JSON on standard output. With --check
// only the current section is checked.
#include "base/enginecli.h"

namespace kesto::steel {

EngineCommand engineCommand();

}  // namespace kesto::steel
