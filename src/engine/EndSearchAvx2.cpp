// The endgame search for processors with AVX2 and BMI2 (this file is
// compiled with -mavx2 -mbmi2; CEndSolver runs it only where the processor
// has both).
#define PM_END_NS EndSearchAvx2
#include "engine/EndSearchKernel.h"
