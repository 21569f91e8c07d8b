// pelmora-cli think: runs one decision of the engine on its worker thread for
// a position given as a text record or as a board, and prints the result line
// as the output window shows it, then the value of every legal move.
//
//   think [--level N] [--exact | --winloss] [--all-moves] [--book-mode M]
//         [--random] [--threads T] [--seconds S]
//         (--record F5d6C3... | --board BOARD SIDE)
//
// --seconds gives level 11 S seconds for the decision, spent as on its clock.
//
// BOARD is 64 characters a1 ... h8 row by row, SIDE one character, in any of
// the spellings of core/BoardText.h (X or O, * or O, b or w, ...). Values are
// from black's point of view, in discs.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "core/BoardText.h"
#include "engine/RevEngine.h"
#include "engine/StopWatch.h"
#include "game/EngineDriver.h"
#include "platform/MessageTarget.h"
#include "records/PelmoraDoc.h"

namespace {

const char kUsage[] =
    "think [--level N] [--exact | --winloss] [--all-moves] [--book-mode M] [--random] "
    "[--threads T] [--seconds S] (--record F5d6C3... | --board BOARD SIDE)";

// Answers 2 for a wrong command line, while RunThink answers 1 for a position or search that gives
// no move.
int Usage(const char* problem) {
    std::fprintf(stderr, "pelmora-cli think: %s\nusage: pelmora-cli %s\n", problem, kUsage);
    return 2;
}

// The engine keeps these markers in the same integers as the real values, so they must be sorted
// out before a number is printed as discs.
std::string Describe(int value) {
    switch (value) {
    case EVAL_UNKNOWN:
        return "not evaluated";
    case EVAL_NOT_BETTER:
        return "no better than the best before it";
    case EVAL_ONLY_MOVE:
        return "only move";
    case EVAL_NOT_IN_BOOK:
        return "not in the book";
    default:
        return std::to_string(value);
    }
}

int RunThink(const std::vector<std::string>& args) {
    // 0 threads means that --threads was not given; the option itself starts at 1.
    int level = 9, bookMode = 2, threads = 0;
    std::string levelText = kCliUnset, bookModeText = kCliUnset, record = kCliUnset;
    std::string threadsText = kCliUnset, secondsText = kCliUnset;
    // The switches take no value: an empty text means not given, and RunThink later turns each
    // into 0 or 1.
    std::string exactText, winLossText, allMovesText, randomText;
    std::string boardWords[2] = {kCliUnset, kCliUnset}; // BOARD and SIDE
    std::string wrong;
    // wrong receives the option or word at fault. The checks below compare it with each option to
    // give a fitting message, so the general "unknown argument" has to come after them.
    const std::string optionError = ReadOptions(args,
                                                {{"--level", &levelText},
                                                 {"--book-mode", &bookModeText},
                                                 {"--threads", &threadsText},
                                                 {"--seconds", &secondsText},
                                                 {"--exact", &exactText, 0},
                                                 {"--winloss", &winLossText, 0},
                                                 {"--all-moves", &allMovesText, 0},
                                                 {"--random", &randomText, 0},
                                                 {"--record", &record},
                                                 {"--board", boardWords, 2}},
                                                nullptr, &wrong);
    if (wrong == "--level" || (levelText != kCliUnset && !ParseIntArg(levelText, 1, 11, level)))
        return Usage("--level takes 1 to 11");
    if (wrong == "--book-mode" ||
        (bookModeText != kCliUnset && !ParseIntArg(bookModeText, 0, 5, bookMode)))
        return Usage("--book-mode takes 0 to 5");
    if (wrong == "--threads" ||
        (threadsText != kCliUnset && !ParseIntArg(threadsText, 1, kMaxSolveThreads, threads)))
        return Usage("--threads takes 1 to 8 (threads a solve may use)");
    double moveSeconds = 0;
    if (secondsText != kCliUnset) {
        char* end = nullptr;
        moveSeconds = std::strtod(secondsText.c_str(), &end);
        // end shows how far strtod got: at the start there was no number, and before the end
        // something follows it, as the x in "2.5x". The range is written as a negated condition so
        // that NaN, which fails every comparison, is refused too.
        if (wrong == "--seconds" || end == secondsText.c_str() || *end != '\0' ||
            !(moveSeconds > 0 && moveSeconds <= 3600))
            return Usage("--seconds takes a time above 0 and at most 3600");
        // Overrides --level: "--level 5 --seconds 2" runs level 11.
        level = 11;
    } else if (wrong == "--seconds") {
        return Usage("--seconds takes a time above 0 and at most 3600");
    }
    if (wrong == "--record")
        return Usage("--record takes a text record");
    if (wrong == "--board")
        return Usage("--board takes BOARD and SIDE");
    if (!optionError.empty())
        return Usage(("unknown argument '" + wrong + "'").c_str());
    const int exact = !exactText.empty(), winLoss = !winLossText.empty();
    const int allMoves = !allMovesText.empty(), random = !randomText.empty();
    const bool haveRecord = record != kCliUnset, haveBoard = boardWords[0] != kCliUnset;
    const std::string& boardText = boardWords[0];
    const std::string& sideText = boardWords[1];
    if (exact && winLoss)
        return Usage("--exact and --winloss exclude each other");
    // Equal means both or neither were given.
    if (haveRecord == haveBoard)
        return Usage("give either --record or --board");

    CRevBoard board;
    int colour = BLACK;
    // Declared outside the branch because pMoveLine points into it until the search is over. For a
    // board given by its cells the pointer stays null, as no moves are known.
    uint8_t moveLine[64];
    const uint8_t* pMoveLine = nullptr;
    if (haveRecord) {
        CPelmoraDoc doc;
        if (!doc.PasteRecord(record))
            return 1; // the message went to standard error
        // doc ends with this branch, so the board, side and moves are copied out of it.
        board = doc.m_Board;
        colour = doc.m_nTurn;
        doc.GetMoveList(moveLine);
        pMoveLine = moveLine;
    } else {
        if (!ParseBoardText(boardText, board))
            return Usage(
                "BOARD is 64 cells a1...h8 of X x * b B (black), O o w W (white), - . (empty), "
                "at least 4 discs");
        colour = ParseSideText(sideText);
        if (colour == EMPTY)
            return Usage("SIDE is X x * b B (black) or O o w W (white)");
    }
    // Checked before the engine starts, since there is nothing to decide without a legal move. The
    // opponent's moves tell a pass from a finished game.
    if (!board.HasMove(colour)) {
        std::fprintf(stderr, "pelmora-cli think: %s has no legal move%s\n",
                     colour == BLACK ? "black" : "white",
                     board.HasMove(Opponent(colour)) ? " (it must pass)" : " (the game is over)");
        return 1;
    }

    CRevEngine engine;
    engine.m_nSolveThreads = threads;
    CMessageQueue queue;
    // The queue takes the place of a window: the worker thread posts its result there and the loop
    // below picks it up.
    engine.m_hWnd = &queue;
    SEngineRequest request;
    request.m_pBoard = &board;
    request.m_nColor = colour;
    request.m_pMoveLine = pMoveLine;
    request.m_nLevel = level;
    request.m_bRandom = random;
    request.m_nBookMode = bookMode;
    request.m_bAllMoves = allMoves;
    request.m_bForceExact = exact;
    request.m_bForceWinLoss = winLoss;
    request.m_dMoveSeconds = moveSeconds;
    CStopWatch watch;
    // Started right before the request, so reading the options and the position isn't counted.
    watch.Restart();
    engine.Start(request);

    // Stays -1 when the engine ends without posting a move, which is reported below.
    int square = -1;
    for (;;) {
        PostedMessage msg;
        if (!queue.GetMessage(msg, 200)) {
            // Reached when the wait timed out. The queue is looked at after the busy flag because
            // the worker may post its result between the timeout and the end of its work; such a
            // result is fetched on the next pass.
            if (!engine.m_bBusy && queue.Size() == 0)
                break; // ended without a move
            continue;
        }
        // The serial number in the message ties a result to its request; messages of other kinds
        // or from another request are dropped.
        if (msg.m_nMessage == WM_ENGINE_RESULT &&
            engine.IsCurrent(EngineMessageSerial(msg.m_lParam))) {
            square = EngineMessageValue(msg.m_lParam);
            break;
        }
    }
    const double seconds = watch.GetSeconds();
    // The time is taken before this, so stopping the worker doesn't add to it, and the engine's
    // results are read only afterwards.
    engine.Stop();
    if (square < 0 || square >= 64) {
        std::fprintf(stderr, "pelmora-cli think: the search ended without a move\n");
        return 1;
    }

    // 1 is a black win, 2 a white win, 0 neither.
    int winner = engine.m_bBlackWin ? 1 : engine.m_bWhiteWin ? 2 : 0;
    std::fputs(
        CEngineDriver::FormatResultLine(engine, square, seconds, board.m_nMoveNo, winner).c_str(),
        stdout);
    int moves[64];
    int n = board.ListMoves(moves, colour, -1, -1);
    // Marking the moves in a table first lets the values come out in square order, whatever order
    // ListMoves gives.
    std::vector<bool> legal(64, false);
    for (int i = 0; i < n; i++)
        legal[moves[i]] = true;
    for (int s = 0; s < 64; s++)
        if (legal[s])
            std::printf("%s %s\n", SquareName(s).c_str(), Describe(engine.m_nMoveEval[s]).c_str());
    return 0;
}

} // namespace

static CCliCommand g_Think("think", kUsage, RunThink);
