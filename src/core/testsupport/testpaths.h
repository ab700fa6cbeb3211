#pragma once
// Where a test finds the programs it runs and the files it reads. The paths come from a small
// source generated for each test binary, not from compile flags, so the test sources compile the
// same in every clone and a compiler cache shared between clones keeps them.
#include <string>

namespace kesto::testpaths {

std::string kesto();          // the product's kesto program
std::string kitdemo();        // kesto with the screen kit's proving module registered
std::string mapisim();        // the analysis program's loopback simulator
std::string sourceDir();      // the checkout
std::string dataDir();        // the checkout's reference tables (data/)
// A path inside the checkout: source("examples/wind.json").
std::string source(const std::string& relative);

}  // namespace kesto::testpaths
