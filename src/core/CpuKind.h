// The processor kinds the program keeps separate copies of its hot code for.
#pragma once

// Whether this processor runs the copies compiled for AVX2 and BMI2.
inline bool CpuHasAvx2Bmi2() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}
