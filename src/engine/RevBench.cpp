// The bench positions and one bench run; see RevBench.h.
//
// The positions come from games of the engine corpus (the first ten plies
// random, then strong play), taken at fixed move numbers: eight midgame
// positions for level-9 searches (five with white to move, three with black),
// then exact solves from 22 down to 14 empty squares. The side to move has at
// least three legal moves in each.
#include "engine/RevBench.h"

#include <chrono>
#include <ctime>

#include "core/RevBoard.h"
#include "engine/RevEngine.h"

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

} // namespace

const std::vector<SBenchPosition>& CRevBench::Positions() {
    static const std::vector<SBenchPosition> positions = {
        {"--------------------X----O-OOX-X--OXOXX----O-XX------X---------- O", 0}, // move 12
        {"-----------XX-----OXX----OOXX----OOXX----OOOX-------XO---------- O", 0}, // move 16
        {"------------------X-------XXXXX---OXXXO--OOOXO----OOOO-----OOO-- O", 0}, // move 20
        {"----------O-XO--OOOX-X--OOXXXXX-OOOXX----OOOX-----OOO------O---- X", 0}, // move 25
        {"--XOO------OOO---XXOXX-O-XXOOXXX-OOXXOXX-OOOOOO----------------- X", 0}, // move 29
        {"---------OXX-X---OXXXXX-OOOXOOX-OOXXOO--OOOXXOO---OXOO-----O---- O", 0}, // move 32
        {"--------O-O-OO-XO-OOOOOXOXOOOOOX-XXOOOOXXXXOOOXX--XXXO----X----- X", 0}, // move 37
        {"--X-OOO---XOOO--XXOXOXO-XXXOXOOOXOXXOO--XXOXOO--X-XXO-----XXXX-- O", 0}, // move 40
        {"X-OOO----X-OOO---XXXOOO-XXXOOOO---XXOXOO--XXXOO---XXXOO---XXXO-O X", 1}, // 22 empty
        {"-XXXX-O--XXXXO--OOXOXO--OOXOOXO-OOOOXXX--OOOXOO---XXOO----X-OO-- O", 1}, // 21 empty
        {"X--XOO---XXOOO-OOXOXXOOOOOOOOOOOOOXXXXOOOXOXXXO----OXX---------- X", 1}, // 20 empty
        {"-----------OOO-O--OOOOOOOOOOOOOOXXXXXOXO-XXXOXXO-OXXXX-OXOXXXX-- O", 1}, // 19 empty
        {"--XXXX--O-XOOO---OXXOO--XXOOOO--XXXOOOOOXXXOOOO-X-XXOOOO--X--OXX X", 1}, // 18 empty
        {"----------O---XO--XXXXXO--XXOXXOOOOOOOOOOOOXOOOOOOOOOOOOOOOOOOOO X", 1}, // 17 empty
        {"-OOOOO--O-XXOO-OOOXXXOOOOXOXXOOOOXXXOOO-OOOOOOOX--OOXX----OX---- X", 1}, // 16 empty
        {"--XXXXXO----OXXX--OOOOXO--OOXXOO--OXXOOO-OXXXXOO-XXOOOOO-XXXXXXX O", 1}, // 15 empty
        {"--XXXX---OOOXO--OOOOOOO--OXXOOOOXXOXXOO-XXXXXXO-XXXXOXX-X-XXXXX- X", 1}, // 14 empty
        {"OOOOOOO--OOOXOXXOOOOOXXXXOXOXXXX-XOOXXXXOXOXXX--OOXO----O-X-O--- X", 1}, // 14 empty
        {"--O-X-O--XOOOX-XXXXOOOXXXOOXOXXXOOXOXXXXOOOXXXX--OXXXX----XXXX-- O", 1}, // 15 empty
        {"--XXXX-X--XXXXXX--OOOOXX---OXXOX--OOXOOX--OXOXOX-OOOOOOX-XXXXXXX X", 1}, // 16 empty
    };
    return positions;
}

bool CRevBench::ParseBoard(const std::string& text, CRevBoard& board, int& colour) {
    if (text.size() != 66 || text[64] != ' ')
        return false;
    if (text[65] == 'X')
        colour = BLACK;
    else if (text[65] == 'O')
        colour = WHITE;
    else
        return false;
    board.Init();
    int black = 0, white = 0;
    for (int s = 0; s < 64; s++) {
        switch (text[s]) {
        case 'X':
            board.m_cCell[s] = BLACK;
            black++;
            break;
        case 'O':
            board.m_cCell[s] = WHITE;
            white++;
            break;
        case '-':
            board.m_cCell[s] = EMPTY;
            break;
        default:
            return false;
        }
    }
    board.m_nBlack = black;
    board.m_nWhite = white;
    board.m_nMoveNo = black + white - 3;
    board.m_bEmptyList = 0;
    board.m_nFound = 0;
    board.SyncBits();
    return true;
}

SBenchResult CRevBench::Run(CRevEngine& engine, CRevBoard& board, int colour, int nMode,
                            int level) {
    engine.m_pBoard = &board;
    engine.m_nColor = colour;
    engine.m_pMoveLine = nullptr;
    engine.m_nLevel = level;
    engine.m_bRandom = 0;
    engine.m_nBookMode = 0;
    engine.m_bStudy = 0;
    engine.m_nTimeUsed = -1;
    engine.m_bAllMoves = 0;
    engine.m_bForceWinLoss = nMode == MODE_WIN_LOSS;
    engine.m_bForceExact = nMode == MODE_EXACT;
    engine.m_nLastMode = 0;
    engine.m_Hash.Clear();
    SetRandomState(kRandomState);

    SBenchResult result;
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    result.m_nMove = engine.Think();
    result.m_dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.m_dCpuSeconds = ThreadCpuSeconds() - cpuStart;
    result.m_nValue = engine.m_nResult;
    result.m_nNodes = engine.m_nLeaf + engine.m_nTempLeaf + engine.m_nNode;
    engine.m_bForceWinLoss = engine.m_bForceExact = 0;
    return result;
}

SBenchResult CRevBench::Run(CRevEngine& engine, const SBenchPosition& position) {
    CRevBoard board;
    int colour = BLACK;
    if (!ParseBoard(position.m_pText, board, colour))
        return SBenchResult();
    return Run(engine, board, colour, position.m_bExact ? MODE_EXACT : MODE_LEVEL);
}

const std::vector<int>& CRevBench::SignatureSubset() {
    static const std::vector<int> subset = {0, 2, 7};
    return subset;
}

int64_t CRevBench::Signature(CRevEngine& engine) {
    for (int t = 0; t < 10; t++)
        engine.m_Perf.m_aPart[t].Init(t);
    int64_t nodes = 0;
    for (int i : SignatureSubset())
        nodes += Run(engine, Positions()[i]).m_nNodes;
    return nodes;
}
