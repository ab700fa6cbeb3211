#include <iostream>

#include "core/appidentity.h"
#include "shell/commandline.h"
#include "shell/desktop.h"

int main(int argc, char** argv) {
    using kesto::shell::Invocation;
    std::vector<std::string> args(argv + 1, argv + argc);
    Invocation inv = kesto::shell::parseArguments(args);
    switch (inv.kind) {
    case Invocation::Kind::Error:
        std::cerr << inv.error << "\n";
        return 1;
    case Invocation::Kind::Version:
        std::cout << kesto::app::kName << " " << kesto::app::kVersion << "\n";
        return 0;
    case Invocation::Kind::Help:
        std::cout << kesto::shell::helpText();
        return 0;
    case Invocation::Kind::Engine:
        return kesto::shell::runEngine(inv);
    case Invocation::Kind::Home:
    case Invocation::Kind::Tool:
        break;
    }
    return kesto::shell::runDesktop(argc, argv, inv);
}
