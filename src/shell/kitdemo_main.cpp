// kesto with the screen kit's proving module added: for the batch command tests only.
#include "core/kit/calculation.h"
#include "core/kit/demo/demoengine.h"
#include "core/kit/demo/demomodule.h"
#include "core/suite.h"
#include "modules/modules.h"
#include "shell/commandline.h"

int main(int argc, char** argv) {
    kesto::kit::addCalculation(kesto::kitdemo::demoCalculation());
    return kesto::shell::kestoMain(argc, argv, [](kesto::Suite& suite) {
        kesto::registerModules(suite);
        // Offered as a module still in development, so the release gate closes it to the desktop:
        // the batch tests prove that scripts still run it.
        kesto::ModuleRecord demo = kesto::kitdemo::demoRecord();
        demo.version = "0.1.0";
        suite.registerModule(demo);
    });
}
