#include "modules/modules.h"
