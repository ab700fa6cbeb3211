#pragma once
// The reinforcement classes, their check and the automatic procedures, in one include.
#include "modules/slab/classes/slabsets.h"
#include "modules/slab/classes/setcheck.h"
#include "modules/slab/classes/autosets.h"
#include "modules/slab/classes/storeytable.h"
