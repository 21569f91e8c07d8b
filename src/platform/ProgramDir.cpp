/*
 * Answers the override directory if one is set, else cuts the executable's path after its last
 * slash, so "/opt/app/run" gives "/opt/app/".
 */
#include "platform/ProgramDir.h"

#include <climits>
#include <unistd.h>

namespace {
std::string g_strOverride;
}

std::string GetProgramDir() {
    if (!g_strOverride.empty())
        return g_strOverride;
    char path[PATH_MAX];
    // readlink adds no terminating zero, so n gives the length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "./";
    std::string full(path, static_cast<size_t>(n));
    return full.substr(0, full.rfind('/') + 1);
}

void SetProgramDir(const std::string& dir) {
    g_strOverride = dir;
    if (!g_strOverride.empty() && g_strOverride.back() != '/')
        g_strOverride += '/';
}
