// pelmora-cli nboard: the engine for GUIs that speak the NBoard protocol
// (version 2) on standard input and output; see game/NBoardSession.h. The
// session ends at the end of its input, once the commands read are done.
#include <cstdio>
#include <iostream>

#include "app/cli/CliCommand.h"
#include "engine/RevEngine.h"
#include "game/NBoardSession.h"

namespace {

int RunNBoard(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr,
                     "pelmora-cli nboard: no arguments are taken\nusage: pelmora-cli nboard\n");
        return 2;
    }
    CRevEngine engine;
    CNBoardSession session(engine, std::cout, std::cerr);
    session.Run(std::cin);
    return 0;
}

} // namespace

static CCliCommand g_NBoard("nboard", "nboard", RunNBoard);
