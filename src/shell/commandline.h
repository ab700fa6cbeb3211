#pragma once
// The command line of the one kesto binary: the desktop program, a tool in its own window, the
// engines, and the version and help texts.
#include <functional>
#include <string>
#include <vector>

#include "base/enginecli.h"

namespace kesto {
class Suite;
}

namespace kesto::shell {

// Registers the modules a program offers: the product's list, or that list plus test modules.
using Registrar = std::function<void(Suite&)>;

struct Invocation {
    enum class Kind { Home, Tool, Engine, Module, Calc, Report, Book, Version, Help, List, Error } kind = Kind::Home;
    bool preview = false;                // Home, Tool: --preview, the modules the release gate holds back too
    std::string toolId;                  // Tool
    std::string engine;                  // Engine, Module: the command's name
    std::vector<std::string> engineArgs; // Engine, Module: the arguments after the name
    std::string error;                   // Error: the one-line Korean message
    // Calc, Report, Book (the project file)
    std::string file;
    std::string moduleId;                // --module; empty: the one module the state file names
    std::string model;                   // --model: the analysis model file (MGT/MGTX) a module reads
    std::string out;                     // Report, Book: -o OUT.pdf
    std::string pngDir;                  // Report: --png DIR
    bool summary = false;                // Report, Book: --summary
    bool noPageNumbers = false;          // Report: --no-page-numbers
};

Invocation parseArguments(const std::vector<std::string>& args);

std::string helpText();

// `kesto --list`: every registered module, one a line: id, name, version, kind, status (tab-separated).
std::string moduleList(const Suite& suite);

// Runs `kesto engine NAME …` without starting the window system.
int runEngine(const Invocation& inv);

// Commands a module offers at the top level (`kesto frost-table …`): they may use Qt's non-window
// services (the per-user data folder), so they run inside a QCoreApplication.
std::vector<EngineCommand> moduleCommands();
int runModuleCommand(const Invocation& inv, const char* argv0);

// The whole program: parses the arguments and runs the desktop, a tool, an engine or a batch command
// with the modules the registrar gives.
int kestoMain(int argc, char** argv, const Registrar& registrar);

}  // namespace kesto::shell
