#pragma once
// The deck-slab screen module (id `deck`).
#include "core/module.h"

namespace kesto::deck {

ModuleRecord deckRecord();

}  // namespace kesto::deck
