// Subcommands of pelmora-cli register themselves here, one file each:
//   static CCliCommand g_Perft("perft", "perft N", RunPerft);
// A command answers the process exit code.
#pragma once

#include <string>
#include <vector>

using CliFunction = int (*)(const std::vector<std::string>& args);

class CCliCommand {
  public:
    CCliCommand(const char* name, const char* usage, CliFunction function);
    static const CCliCommand* Find(const std::string& name);
    static const std::vector<const CCliCommand*>& All();

    const char* m_pName;
    const char* m_pUsage;
    CliFunction m_pFunction;
};
