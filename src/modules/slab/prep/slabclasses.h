#pragma once
// The class headers name a section face `Face`, and the panel headers name a plan face `Face` in the
// same namespace. Seen together, the class one is read here as `SetFace`; every file of this module
// includes the class headers through this one.
#define Face SetFace
#include "modules/slab/classes/slabsets.h"
#include "modules/slab/classes/setcheck.h"
#include "modules/slab/classes/autosets.h"
#include "modules/slab/classes/storeytable.h"
#undef Face
