#include "shell/commandline.h"

#include <iostream>

#include "core/appidentity.h"
#include "modules/enginecommands.h"

namespace kesto::shell {

Invocation parseArguments(const std::vector<std::string>& args) {
    Invocation inv;
    auto fail = [&](std::string msg) {
        inv = Invocation{};
        inv.kind = Invocation::Kind::Error;
        inv.error = std::move(msg);
        return inv;
    };
    if (args.empty()) return inv;
    const std::string& a = args[0];
    if (a == "--version" || a == "-v") {
        if (args.size() > 1) return fail("알 수 없는 인수입니다: " + args[1]);
        inv.kind = Invocation::Kind::Version;
        return inv;
    }
    if (a == "--help" || a == "-h") {
        inv.kind = Invocation::Kind::Help;
        return inv;
    }
    if (a == "--tool") {
        if (args.size() < 2 || args[1].empty()) return fail("--tool 뒤에 도구 모듈 id를 적으십시오.");
        if (args.size() > 2) return fail("알 수 없는 인수입니다: " + args[2]);
        inv.kind = Invocation::Kind::Tool;
        inv.toolId = args[1];
        return inv;
    }
    if (a == "engine") {
        if (args.size() < 2) return fail("engine 뒤에 엔진 이름을 적으십시오. (kesto --help)");
        if (args[1] == "--help" || args[1] == "-h") {
            inv.kind = Invocation::Kind::Help;
            return inv;
        }
        inv.kind = Invocation::Kind::Engine;
        inv.engine = args[1];
        inv.engineArgs.assign(args.begin() + 2, args.end());
        return inv;
    }
    return fail("알 수 없는 인수입니다: " + a + " (kesto --help)");
}

std::string helpText() {
    std::string s = std::string(app::kName) + " " + app::kVersion + " — " + app::kTagline + "\n\n"
                    "사용법:\n"
                    "  kesto                      홈 화면으로 프로그램을 연다\n"
                    "  kesto --tool ID            도구 모듈 하나를 자기 창으로 연다\n"
                    "  kesto engine NAME [--verify]\n"
                    "                             계산 엔진: 표준 입력의 JSON 을 계산해 JSON 으로 출력\n"
                    "  kesto --version            버전\n"
                    "  kesto --help               이 도움말\n";
    auto cmds = engineCommands();
    if (!cmds.empty()) {
        s += "\n엔진:\n";
        for (const auto& c : cmds) s += "  " + std::string(c.name) + "  " + std::string(c.summary) + "\n";
    }
    return s;
}

int runEngine(const Invocation& inv) {
    for (const auto& c : engineCommands())
        if (c.name == inv.engine) return c.run(inv.engineArgs, std::cin, std::cout, std::cerr);
    std::cerr << "알 수 없는 엔진입니다: " << inv.engine << " (kesto --help)\n";
    return 1;
}

}  // namespace kesto::shell
