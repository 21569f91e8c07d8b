// The endgame search for every x86-64-v2 processor.
#define PM_END_NS EndSearchV2
#include "engine/EndSearchKernel.h"
