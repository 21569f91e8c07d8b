// The directory of the running executable, ending in '/'. Every data file
// path is built from it. Tests may point it elsewhere.
#pragma once

#include <string>

std::string GetProgramDir();
void SetProgramDir(const std::string& dir); // empty restores the executable's directory
