#pragma once
// An analysis model saved as an MGT/MGTX file, read into the same model records the Gen link gives,
// for "모델 파일 열기" and `kesto calc … --model`. Pure.
#include <string>

#include "modules/slab/prep/slabcalc.h"

namespace kesto::slab {

// The model in the file; not loaded, with *error in Korean, when the file cannot be read or holds no
// model.
SlabModel readModelFile(const std::string& path, std::string* error);

}  // namespace kesto::slab
