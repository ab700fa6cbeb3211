/*
 * Starts kesto with the product's module registrar and nothing more.
 */
#include "modules/modules.h"
#include "shell/commandline.h"

int main(int argc, char** argv) { return kesto::shell::kestoMain(argc, argv, kesto::registerModules); }
