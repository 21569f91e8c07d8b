// pelmora-cli: the command-line tools. Each subcommand lives in a file of its
// own and registers itself with CCliCommand.
#include "app/cli/CliCommand.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {
std::vector<const CCliCommand*>& Registry() {
    static std::vector<const CCliCommand*> commands;
    return commands;
}
} // namespace

CCliCommand::CCliCommand(const char* name, const char* usage, CliFunction function)
    : m_pName(name), m_pUsage(usage), m_pFunction(function) {
    Registry().push_back(this);
}

const CCliCommand* CCliCommand::Find(const std::string& name) {
    for (const CCliCommand* command : Registry())
        if (name == command->m_pName)
            return command;
    return nullptr;
}

const std::vector<const CCliCommand*>& CCliCommand::All() {
    std::sort(Registry().begin(), Registry().end(), [](const CCliCommand* a, const CCliCommand* b) {
        return std::string(a->m_pName) < b->m_pName;
    });
    return Registry();
}

static int Usage() {
    std::fprintf(stderr, "usage: pelmora-cli COMMAND [ARGS...]\ncommands:\n");
    for (const CCliCommand* command : CCliCommand::All())
        std::fprintf(stderr, "  %s\n", command->m_pUsage);
    return 2;
}

int main(int argc, char** argv) {
    // Message boxes print to standard error (the default handler).
    if (argc < 2)
        return Usage();
    const CCliCommand* command = CCliCommand::Find(argv[1]);
    if (!command) {
        std::fprintf(stderr, "pelmora-cli: unknown command '%s'\n", argv[1]);
        return Usage();
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    // The one boundary of every command: memory running out ends it with a
    // message instead of an uncaught exception.
    try {
        return command->m_pFunction(args);
    } catch (const std::bad_alloc&) {
        PmMessageBox("メモリが足りません。", MB_OK);
        return 1;
    }
}
