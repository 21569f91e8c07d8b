// The statistics directory: where the regression data files (A20.txt ...
// B59.txt) are written and read and the fitted weights (A_Result.txt,
// B_Result.txt) go. One setting, StatDir in the section Settings, by default
// stat/ beside the executable.
#pragma once

#include <string>

class ISettingsStore;

// The directory from the settings in store, ending in '/', created when
// missing. Answers an empty string after the message "%sが作成できません。"
// when it cannot be created.
std::string GetStatDir(ISettingsStore& store);
// The directory when no setting names one: stat/ beside the executable
// (prepared like GetStatDir).
std::string GetDefaultStatDir();
// The same for a given directory (ensures the trailing '/').
std::string PrepareStatDir(const std::string& dir);
