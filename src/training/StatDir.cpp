/*
 * Turns the configured or default statistics folder into an existing directory's path ending in
 * '/', or an empty string after a message.
 */
#include "training/StatDir.h"

#include <filesystem>
#include <system_error>

#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "platform/SettingsStore.h"

std::string PrepareStatDir(const std::string& dir) {
    // Empty means the current directory; back() below needs a non-empty string.
    std::string path = dir.empty() ? std::string("./") : dir;
    if (path.back() != '/')
        path += '/';
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // This check alone decides, so an existing folder passes.
    if (!std::filesystem::is_directory(path, error)) {
        PmMessageBoxF(MB_OK, "%sが作成できません。", path.c_str());
        return std::string();
    }
    return path;
}

std::string GetStatDir(ISettingsStore& store) {
    return PrepareStatDir(store.GetString("Settings", "StatDir", GetProgramDir() + "stat"));
}

std::string GetDefaultStatDir() {
    return PrepareStatDir(GetProgramDir() + "stat");
}
