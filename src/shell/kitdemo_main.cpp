// kesto with the screen kit's proving module added: for the batch command tests only.
#include "core/kit/demo/demomodule.h"
#include "core/suite.h"
#include "modules/modules.h"
#include "shell/commandline.h"

int main(int argc, char** argv) {
    return kesto::shell::kestoMain(argc, argv, [](kesto::Suite& suite) {
        kesto::registerModules(suite);
        suite.registerModule(kesto::kitdemo::demoRecord());
    });
}
