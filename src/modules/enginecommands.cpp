#include "modules/enginecommands.h"

#include <vector>

namespace kesto {

std::span<const EngineCommand> engineCommands() {
    // One line per engine; each module's engine folder provides its command.
    static const std::vector<EngineCommand> commands{
    };
    return commands;
}

}  // namespace kesto
