#pragma once
// The command line of the one kesto binary: the desktop program, a tool in its own window, the
// engines, and the version and help texts.
#include <string>
#include <vector>

namespace kesto::shell {

struct Invocation {
    enum class Kind { Home, Tool, Engine, Version, Help, Error } kind = Kind::Home;
    std::string toolId;                  // Tool
    std::string engine;                  // Engine
    std::vector<std::string> engineArgs; // Engine: the arguments after the engine's name
    std::string error;                   // Error: the one-line Korean message
};

Invocation parseArguments(const std::vector<std::string>& args);

std::string helpText();

// Runs `kesto engine NAME …` without starting the window system.
int runEngine(const Invocation& inv);

}  // namespace kesto::shell
