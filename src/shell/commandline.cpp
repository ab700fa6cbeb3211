/*
 * Turns the program's arguments into an Invocation and dispatches it. parseArguments reads the
 * first argument as the command and checks the rest, returning a Kind::Error invocation with a
 * Korean message instead of throwing. kestoMain switches on the kind: it prints the version, help
 * or module list itself, hands engines and module commands to their EngineCommand lists, and gives
 * calc, report and book to their batch runners. Only Home and Tool reach the desktop.
 * moduleCommands is the one list that the parser, the help text and runModuleCommand all consult.
 */
#include "shell/commandline.h"

#include <QCoreApplication>
#include <iostream>

#include "core/appidentity.h"
#include "core/suite.h"
#include "modules/enginecommands.h"
#include "modules/frost/app/frosttablestore.h"
#include "modules/slab/app/dpbtemplatestore.h"
#include "shell/batch.h"
#include "shell/bookcommand.h"
#include "shell/desktop.h"

namespace kesto::shell {

Invocation parseArguments(const std::vector<std::string>& args) {
    Invocation inv;
    // Resets the invocation before marking it an error, so nothing parsed before the failure leaks
    // into the result; the lambda returns a copy so callers can return it directly.
    auto fail = [&](std::string msg) {
        inv = Invocation{};
        inv.kind = Invocation::Kind::Error;
        inv.error = std::move(msg);
        return inv;
    };
    // No arguments at all: the default Home invocation, the desktop's home screen.
    if (args.empty()) return inv;
    // Only as the first argument: the rest is parsed recursively and must come back as Home or
    // Tool. An Error from the rest is returned as it is with preview left false, so `--preview
    // --tool` gives the --tool message.
    if (args[0] == "--preview") {
        // Only the desktop and a tool window offer modules; the rest never take it.
        std::vector<std::string> rest(args.begin() + 1, args.end());
        inv = parseArguments(rest);
        if (inv.kind != Invocation::Kind::Home && inv.kind != Invocation::Kind::Tool && inv.kind != Invocation::Kind::Error)
            return fail("--preview 는 프로그램이나 도구 창을 열 때만 씁니다: kesto --preview [--tool ID]");
        inv.preview = inv.kind != Invocation::Kind::Error;
        return inv;
    }
    const std::string& a = args[0];
    if (a == "--list") {
        if (args.size() > 1) return fail("알 수 없는 인수입니다: " + args[1]);
        inv.kind = Invocation::Kind::List;
        return inv;
    }
    if (a == "--version" || a == "-v") {
        if (args.size() > 1) return fail("알 수 없는 인수입니다: " + args[1]);
        inv.kind = Invocation::Kind::Version;
        return inv;
    }
    // Help ignores any further arguments, unlike --list and --version.
    if (a == "--help" || a == "-h") {
        inv.kind = Invocation::Kind::Help;
        return inv;
    }
    if (a == "--tool") {
        // Exactly one non-empty id must follow; whether it names a ready tool is checked only
        // later, in runDesktop.
        if (args.size() < 2 || args[1].empty()) return fail("--tool 뒤에 도구 모듈 id를 적으십시오.");
        if (args.size() > 2) return fail("알 수 없는 인수입니다: " + args[2]);
        inv.kind = Invocation::Kind::Tool;
        inv.toolId = args[1];
        return inv;
    }
    // Everything after the engine name is passed through unchecked, so the engine parses its own
    // flags; `engine --help` shows the program's help instead.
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
    if (a == "calc" || a == "report") {
        const bool report = a == "report";
        inv.kind = report ? Invocation::Kind::Report : Invocation::Kind::Calc;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& x = args[i];
            // Takes the next argument as the option's value by advancing i, so the loop skips it.
            // A missing or empty next argument gives nullptr and the option's error. For example,
            // `report a.json -o` fails, while `-o --summary` takes "--summary" as the PDF name.
            auto value = [&]() -> const std::string* {
                if (i + 1 >= args.size() || args[i + 1].empty()) return nullptr;
                return &args[++i];
            };
            if (x == "--module") {
                const std::string* v = value();
                if (!v) return fail("--module 뒤에 모듈 id를 적으십시오.");
                inv.moduleId = *v;
            } else if (x == "--model") {
                const std::string* v = value();
                if (!v) return fail("--model 뒤에 모델 파일(.mgt, .mgtx)을 적으십시오.");
                inv.model = *v;
            } else if (report && x == "-o") {
                const std::string* v = value();
                if (!v) return fail("-o 뒤에 PDF 파일 이름을 적으십시오.");
                inv.out = *v;
            } else if (report && x == "--png") {
                const std::string* v = value();
                if (!v) return fail("--png 뒤에 폴더를 적으십시오.");
                inv.pngDir = *v;
            } else if (report && x == "--summary") {
                inv.summary = true;
            } else if (report && x == "--no-page-numbers") {
                inv.noPageNumbers = true;
            } else if (inv.file.empty() && !x.empty() && x[0] != '-') {
                inv.file = x;
            } else {
                return fail("알 수 없는 인수입니다: " + x + " (kesto --help)");
            }
        }
        if (inv.file.empty()) return fail(a + " 뒤에 상태 파일(.json, .mgt, .txt)을 적으십시오.");
        return inv;
    }
    if (a == "book") {
        inv.kind = Invocation::Kind::Book;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& x = args[i];
            // A repeated -o replaces the earlier path, and a repeated --summary changes nothing.
            if (x == "-o") {
                if (i + 1 >= args.size() || args[i + 1].empty()) return fail("-o 뒤에 PDF 파일 이름을 적으십시오.");
                inv.out = args[++i];
            } else if (x == "--summary") {
                inv.summary = true;
            } else if (inv.file.empty() && !x.empty() && x[0] != '-') {
                inv.file = x;
            } else {
                return fail("알 수 없는 인수입니다: " + x + " (kesto --help)");
            }
        }
        if (inv.file.empty()) return fail("book 뒤에 프로젝트 파일(.kesto)을 적으십시오.");
        return inv;
    }
    // Module commands are matched last, so one named like a built-in command would never be
    // reached.
    for (const auto& c : moduleCommands())
        if (c.name == a) {
            inv.kind = Invocation::Kind::Module;
            inv.engine = a;
            inv.engineArgs.assign(args.begin() + 1, args.end());
            return inv;
        }
    return fail("알 수 없는 인수입니다: " + a + " (kesto --help)");
}

std::vector<EngineCommand> moduleCommands() {
    // One line per module command.
    return {frost::tableCommand(), slab::dpbTemplateCommand()};
}

// A QCoreApplication is made so module commands can use Qt's per-user paths. An unmatched name
// returns 1, which parseArguments keeps from happening by matching against the same list.
int runModuleCommand(const Invocation& inv, const char* argv0) {
    int qargc = 1;
    char* qargv[] = {const_cast<char*>(argv0), nullptr};
    QCoreApplication app(qargc, qargv);
    setApplicationIdentity();
    for (const auto& c : moduleCommands())
        if (c.name == inv.engine) return c.run(inv.engineArgs, std::cin, std::cout, std::cerr);
    return 1;
}

// The fixed usage lines come first, then one line per module command, then an engine section only
// when engineCommands is non-empty.
std::string helpText() {
    std::string s = std::string(app::kName) + " " + app::kVersion + " — " + app::kTagline + "\n\n"
                    "사용법:\n"
                    "  kesto                      홈 화면으로 프로그램을 연다\n"
                    "  kesto --tool ID            도구 모듈 하나를 자기 창으로 연다\n"
                    "  kesto --preview [--tool ID]\n"
                    "                             개발 중 모듈(버전 1 이전)도 버전 표시와 함께 보이게 연다\n"
                    "  kesto --list               등록된 모듈 전부: id, 이름, 버전, 종류, 상태(ready·preview·soon)\n"
                    "  kesto engine NAME [--verify]\n"
                    "                             계산 엔진: 표준 입력의 JSON 을 계산해 JSON 으로 출력\n"
                    "  kesto calc FILE [--module ID] [--model MODEL.mgt]\n"
                    "                             상태 파일을 계산해 결과를 JSON 으로 출력\n"
                    "  kesto report FILE [-o OUT.pdf] [--png DIR] [--summary] [--no-page-numbers] [--module ID] [--model MODEL.mgt]\n"
                    "                             창 없이 계산서를 PDF·PNG 로 저장 (-o 가 없으면 내려받기 폴더)\n"
                    "                             --model: 모델을 읽는 모듈(슬래브)의 MGT 모델 파일. 없으면 상태 파일의 model(상태 파일 기준 경로)\n"
                    "                             종료 코드: 0 결과, 2 입력미완·적용불가(사유는 표준 오류), 1 읽을 수 없는 파일\n"
                    "  kesto book PROJECT.kesto [-o BOOK.pdf] [--summary]\n"
                    "                             프로젝트의 계산서를 표지·목차·이어지는 쪽번호·책갈피와 함께 PDF 한 권으로 (-o 가 없으면 내려받기 폴더)\n"
                    "                             종료 코드: 0 전부 묶음, 2 빠진 모듈 있음(사유는 표준 오류와 목차), 1 읽을 수 없는 파일\n"
                    "  kesto --version            버전\n"
                    "  kesto --help               이 도움말\n";
    for (const auto& c : moduleCommands())
        s += "  kesto " + std::string(c.name) + "  " + std::string(c.summary) + "\n";
    auto cmds = engineCommands();
    if (!cmds.empty()) {
        s += "\n엔진:\n";
        for (const auto& c : cmds) s += "  " + std::string(c.name) + "  " + std::string(c.summary) + "\n";
    }
    return s;
}

std::string moduleList(const Suite& suite) {
    std::string out;
    for (const auto& id : suite.order()) {
        const ModuleRecord* r = suite.record(id);
        // Ids in the order without a record are skipped rather than printed.
        if (!r) continue;
        // Tool wins even when the record also has a mount; a record with neither is listed as
        // placeholder.
        const char* kind = r->isTool() ? "tool" : r->mount ? "screen" : "placeholder";
        out += r->id + "\t" + r->name + "\t" + r->version + "\t" + kind + "\t" + Suite::statusName(*r) + "\n";
    }
    return out;
}

int runEngine(const Invocation& inv) {
    for (const auto& c : engineCommands())
        if (c.name == inv.engine) return c.run(inv.engineArgs, std::cin, std::cout, std::cerr);
    std::cerr << "알 수 없는 엔진입니다: " << inv.engine << " (kesto --help)\n";
    return 1;
}

// argv[0] is dropped before parsing but still handed to the runners, which give it to the Qt
// application they create.
int kestoMain(int argc, char** argv, const Registrar& registrar) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Invocation inv = parseArguments(args);
    switch (inv.kind) {
    case Invocation::Kind::Error:
        std::cerr << inv.error << "\n";
        return 1;
    case Invocation::Kind::Version:
        std::cout << app::kName << " " << app::kVersion << "\n";
        return 0;
    case Invocation::Kind::Help:
        std::cout << helpText();
        return 0;
    // Listing needs only the registered records, so no application is started.
    case Invocation::Kind::List: {
        Suite& suite = SUITE();
        registrar(suite);
        std::cout << moduleList(suite);
        return 0;
    }
    case Invocation::Kind::Engine:
        return runEngine(inv);
    case Invocation::Kind::Module:
        return runModuleCommand(inv, argv[0]);
    case Invocation::Kind::Calc:
    case Invocation::Kind::Report:
        return runBatch(inv, argv[0], registrar);
    case Invocation::Kind::Book:
        return runBook(inv, argv[0], registrar);
    // Home and Tool leave the switch to start the window system with the full argc and argv.
    case Invocation::Kind::Home:
    case Invocation::Kind::Tool:
        break;
    }
    return runDesktop(argc, argv, inv, registrar);
}

}  // namespace kesto::shell
