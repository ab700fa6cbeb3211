#pragma once
// The kit's proving module: registered only by the tests and the test program, never by the product.
#include "core/module.h"

namespace kesto::kitdemo {

inline constexpr const char* kId = "kitdemo";
inline constexpr const char* kSettingsKey = "kitdemocalc.state";

ModuleRecord demoRecord();

}  // namespace kesto::kitdemo
