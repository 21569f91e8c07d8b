// pelmora-cli solve FILE: solves every position of an OBF file exactly (see
// records/ObfLine.h) and prints, one line each, its exact result and a best
// move; where the file gives move scores, whether its best score agrees.
//
// The result is Pelmora's count: the final disc difference for the side to
// move, empty squares counting for nobody. OBF scores usually give the empty
// squares of a game that ends early to the winner, so a score that differs
// from the result agrees when the same side wins and the difference can be
// the empty squares (CObfLine::Agrees). A line that cannot be read is named
// on standard error and skipped. Exit status 0 when every position was read
// and every score agreed, 1 otherwise, 2 for a wrong command line.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/cli/CliCommand.h"
#include "core/ForcedLine.h"
#include "engine/RevEngine.h"
#include "game/ExactSolve.h"
#include "records/ObfLine.h"

namespace {

const char kUsage[] = "solve FILE";

std::string MoveName(int move) {
    return move == CForcedLine::kPass     ? "pass"
           : move == CExactSolve::kNoMove ? "-"
                                          : SquareName(move);
}

std::string Signed(int value) {
    return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

int RunSolve(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "pelmora-cli solve: give one OBF file\nusage: pelmora-cli %s\n",
                     kUsage);
        return 2;
    }
    std::ifstream file(args[0]);
    if (!file) {
        std::fprintf(stderr, "pelmora-cli solve: cannot open %s\n", args[0].c_str());
        return 2;
    }
    CRevEngine engine;
    std::printf(
        "result: the exact final disc difference for the side to move, empty squares counting for "
        "nobody\n");
    std::printf("line  empties  best  result  file  check\n");
    int positions = 0, checked = 0, differ = 0, unreadable = 0, number = 0;
    CObfLine line;
    for (std::string text; std::getline(file, text);) {
        number++;
        const CObfLine::EKind kind = line.Read(text);
        if (kind == CObfLine::KIND_COMMENT)
            continue;
        if (kind == CObfLine::KIND_ERROR) {
            std::fprintf(stderr, "pelmora-cli solve: line %d: %s\n", number,
                         line.m_strError.c_str());
            unreadable++;
            continue;
        }
        positions++;
        const int empties = 61 - line.m_Board.m_nMoveNo;
        const SExactResult result = CExactSolve::Solve(engine, line.m_Board, line.m_nColour);
        std::string given = "-", check = "-";
        int best = 0;
        if (line.BestScore(best)) {
            checked++;
            given = Signed(best);
            if (best == result.m_nDiff) {
                check = "agrees";
            } else if (CObfLine::Agrees(best, result.m_nDiff, empties)) {
                check = "agrees (empty squares to the winner)";
            } else {
                check = "DIFFERS";
                differ++;
            }
        }
        std::printf("%4d  %7d  %-4s  %6s  %4s  %s\n", number, empties,
                    MoveName(result.m_nMove).c_str(), Signed(result.m_nDiff).c_str(), given.c_str(),
                    check.c_str());
        std::fflush(stdout);
    }
    std::printf(
        "solved %d positions; checked %d against the file: %d differ; unreadable lines: %d\n",
        positions, checked, differ, unreadable);
    return differ > 0 || unreadable > 0 ? 1 : 0;
}

} // namespace

static CCliCommand g_Solve("solve", kUsage, RunSolve);
