// The bench positions and one bench run; see RevBench.h.
//
// The positions come from games of the engine corpus (the first ten plies
// random, then strong play), taken at fixed move numbers: eight midgame
// positions for level-9 searches (five with white to move, three with black),
// then exact solves from 22 down to 14 empty squares; and for `bench mid` a
// hundred more midgame positions, so that it runs long enough (seconds) for
// a steady figure. The side to move has at least three legal moves in each.
#include "engine/RevBench.h"

#include <chrono>
#include <ctime>

#include "core/BoardText.h"
#include "core/RevBoard.h"
#include "engine/RevEngine.h"

namespace {

// Reads the processor time used so far by the calling thread, as seconds in a double. One reading
// means little by itself: Run takes one before and one after the search and keeps the difference.
// Time spent by other threads does not enter, so with several solve threads the figure covers just
// the share done on the thread that called Run.
double ThreadCpuSeconds() {
    // Zeroed first, so that the sum below has a defined value even if the clock call does not fill
    // it.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // The whole seconds become a double before the nanoseconds are added, so the fraction
    // survives: 3 s and 250000000 ns give 3.25.
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

} // namespace

// The list is built on the first call and kept until the program ends, so the reference handed out
// stays valid. A text has 64 characters for the squares, a space, and the side to move (X black, O
// white); the second field is m_bExact, which Run turns into the mode. The order matters:
// SignatureSubset picks entries by index, so a position inserted near the front or a changed order
// gives Signature another sum. New entries belong at the end.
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
    // A reference to the static list, not a copy; callers may keep it or index into it.
    return positions;
}

// A lambda fills the list once, on the first call, which lets the static be const although it is
// put together in steps. It holds the midgame entries of Positions() in their order, then the
// extra table: 8 + 100 = 108 positions. MidSignature sums over all of them, so adding, dropping or
// altering an entry in either source changes its result.
const std::vector<SBenchPosition>& CRevBench::MidPositions() {
    static const std::vector<SBenchPosition> positions = [] {
        std::vector<SBenchPosition> all;
        // Taken from Positions() and not written out again, so the two lists cannot drift apart.
        // Entries marked exact are passed over, since a solve would take the mode MODE_EXACT in a
        // list meant for level searches.
        for (const SBenchPosition& position : Positions())
            if (!position.m_bExact)
                all.push_back(position);
        // One position from each of as many more games, at move numbers 14 ... 38.
        static const SBenchPosition more[] = {
            {"-----------O------OO------XOOO-----XOOO---XXX-----XX--------X--- O", 0}, // move 14
            {"----O--O---XXXO----XXXX---OOOXX----OOX----O--------------------- O", 0}, // move 16
            {"---O------O------OOOO-X---OOXX-----XX-O---XXXXX---XO------------ O", 0}, // move 18
            {"--------------------X-----OOXXX--OOOOX----OOXO-----XXO----XOOOO- O", 0}, // move 20
            {"----------------OX-XOO--OXXXXX--OXOOXX---OXXOX----OX-O---------- O", 0}, // move 22
            {"----------OOOOO---OOOXX-X-OXOX-X-XXXXXX-O-XXXX------------------ O", 0}, // move 24
            {"-----X-O----XXO---OOXXX--OOXXOXX--XXXXXX---XXXXO-----X---------- O", 0}, // move 26
            {"---------X---X---OOOXXX---OXXX----XXXXX--XXXOOO----XXOO-----XXOO O", 0}, // move 28
            {"---------X-XX-----XXXX----OXXX--OOOXXXOO-OOXXOO---OXXOO----XO--O O", 0}, // move 30
            {"--OO------OOOO--XXOOOO--XOOOOOO-XOOOOO--XXXXX----XX-----XXO----- O", 0}, // move 32
            {"----O-------OO--XXOOOO--OXXXXXX-XXXXXXO--XXXOXOO-XXXXX--X--X---- O", 0}, // move 34
            {"---X-O-----XXO---OOXXX--OOOXOX--OOOXXXXXOOOXOXX---XXXX---XXXX--- O", 0}, // move 36
            {"----O-----XXXX---OXXXX-XOOOOOXXX--XXXXXX--OXXXXX--OXXOOO--OX--OO O", 0}, // move 38
            {"---O------O------O-XXX----OOXX----OOXX----OOX------------------- O", 0}, // move 14
            {"-------------X----OOXO----XOX----XXOOX----XX-O----X-X-----X----- O", 0}, // move 16
            {"----------OX------XX-OX--X-XOO---OXOOO-----XOOO---X---X--------- O", 0}, // move 18
            {"-------------------X-X-X--XOXXX--XXXOOO---XOXXO----OO-----O--O-- O", 0}, // move 20
            {"----X-----XXX-----XOXOO---OOXXX--OOOOX-----OXX------XX------X--- O", 0}, // move 22
            {"----------OOO---XXXXXX--XXOXX----XXOXX--OXXXX-----OOX----------- O", 0}, // move 24
            {"---------XOO-----XXOOO---XXOXX---XXXXX--XXXXOX----OO------OOO--- O", 0}, // move 26
            {"-----X-----XX-----XXXOO---XXOXO---XXOXX--XXXXOOO--OOOO----X-O--- O", 0}, // move 28
            {"--XX-O-X--XXXXX-OOXOXXXX-XXXXXX-X-OOXO-----OOOO-----X----------- O", 0}, // move 30
            {"--XXXXX----XOX-O--XXXOOO--XXOOXO--OXXOOO---XXOOO---OXO---------- O", 0}, // move 32
            {"--XXX-----XXX---OOXXXO--XXXOXO--XXXXXXO-OXXOXX-O--XXX-----XX---- O", 0}, // move 34
            {"--O-----X-OOOX--XXXXOX-XXXOOXXX-XXOXXXXXX-OOOOX---OOOO-----O---- O", 0}, // move 36
            {"--OO-X----OOOO---OOOOOO-OOOOOOX--XXOXXXX-XXOXXXX--XXXX-X---OX--- O", 0}, // move 38
            {"--------------------------XXXO-----XXXX---XX-O-----X-OOX-----O-O O", 0}, // move 14
            {"------------------XX-----XXOOO----XOOX---OXO------XOX-----XO---- O", 0}, // move 16
            {"------------XO----OOO-----OOXX---OOXXX----XXXX-----XXX---------- O", 0}, // move 18
            {"--O-------XOOO--XXXXXXXX-XXXXO-O---XXO--------O----------------- O", 0}, // move 20
            {"------------X----OXXXX----OXXXX---OOXXO---XXXO----XXOX-----X---- O", 0}, // move 22
            {"-----------XO-----XXXOOO-XXXOOOX--XXOOOX-X--OOOO----O----------- O", 0}, // move 24
            {"X-------OOOOXO--OOXOOO--XXXXXX--XXOXXX---OOO-X------------------ O", 0}, // move 26
            {"-----O-----OOO-O-XXXOXXO-OXXOXOO--XXXOXO---XO-X------OXX-------- O", 0}, // move 28
            {"-OOOOO----OOXX--XXXOXXXOXXXOOOO--XXOOO-----OOO-----O------------ O", 0}, // move 30
            {"----XX--OOOXXX-O-OXXXXOO-XXXXOOO-XXXOOOO--XOOOO----------------- O", 0}, // move 32
            {"--XXX--X--XXXXX-OOXXXX--OOOXXXX-OOOOOX--OOOOOO----OOO----------- O", 0}, // move 34
            {"--X-OX----XXO---X-OXXOO--XOXOXOO-XXXOOXX-XXXOOXX---XOO----OOO--- O", 0}, // move 36
            {"--XX------XX-O--OOOOO-X-OOOOOX--XXXXXX--XXXXXXX-XXXXXX--X-XXXX-- O", 0}, // move 38
            {"X-O------XO-----OOX-----OOOXX------XX-----X-OX------------------ O", 0}, // move 14
            {"------------X-----OXXX---OOOXO---XOXOO----XXX-----O------------- O", 0}, // move 16
            {"--------------------OXX----OOX----OOOXX--OOOXXO-----XX-----X-O-- O", 0}, // move 18
            {"----------XXO-----X-XOO---XXOOX--OOXOOX---OXXX-----X------------ O", 0}, // move 20
            {"----XO----OOXO----OOXO----XOXXO---XXXXX--XX-XX-------X---------- O", 0}, // move 22
            {"-----X-O-----XO----X-OO--OXXOO----XXOOO---XOOOO---XXXX------X--- O", 0}, // move 24
            {"-------------X---X-XX-----XXXOO--OXXXOO---XXOOOO--XXXO----OXXO-- O", 0}, // move 26
            {"-----O----XXO----XXXOO--XXOXOOO-XXXXXO---XOXOO----XXXO---------- O", 0}, // move 28
            {"---OO--X--OOOOX--XXXXXXX-OOXOOX---OOOXX---OOOO-X--O---O--------- O", 0}, // move 30
            {"----------XXO---XXXOO---OXOOOO--OOXXOO--OOOXXO----OXXX----XXXXX- O", 0}, // move 32
            {"-----------X-O--XXXXXXX-XXOXOXO-XOXXXO--XXOOOOO-X-OOOO----OOO--- O", 0}, // move 34
            {"----X-----XX----OOXXOOO--OXXXOX--XOOOXXX--OOXXX---OOOXX---XXXXXX O", 0}, // move 36
            {"--XXXXX-O-XXXX---OOXXX--XXOXXXX-XXOXXOX--XXXOOO--XO-OO----O-O--- O", 0}, // move 38
            {"------------------OXO-----OOX-----OXXX------XXX------OX------O-X O", 0}, // move 14
            {"------------------OOO-----OOXX---OOXXX----OXXO-----XX-O--------- O", 0}, // move 16
            {"--O-------O-------OO------OOX-----OOXX---OOOXX---XXXX-------X--- O", 0}, // move 18
            {"---XX-----XXX----XOXXX---OOXX----OOXXX---OOOO------------------- O", 0}, // move 20
            {"------------X---X-XXXO--XXXXO---XXOOOO--XXXXXX----OX------------ O", 0}, // move 22
            {"--X-OX-----XXX----XXOOOO---OOOXO---OOOOO---OOOO------O---------- O", 0}, // move 24
            {"----X--------X----OOOOX--OOOOX---XOOXX----XOOXO---OOOO----OOO--- O", 0}, // move 26
            {"-----X----OOOXO-OOOOXXX--OOOXX----OOXXX---OXOX-----XXX-------X-- O", 0}, // move 28
            {"-------------XO--OXXXX--OOOXOXX-OOOOOXX-OXXXOXX---XXXO----X----- O", 0}, // move 30
            {"----------OX-X-----XXXOX--XXOXOO--XXOOXO--OXOOO---OXXOOO--OX--OO O", 0}, // move 32
            {"---OO-----OOO---XOXOO---OOOOOO--XOOOOOO-XXXOOX----XOO-----XXXXX- O", 0}, // move 34
            {"--OX-O----OXXX--OOXOXX--OXOXXX--OOXXXX--OOXXXX----XXXX----XXXX-- O", 0}, // move 36
            {"-OOOOOO---OXXO--OOOOXXO-OOOXXOO-OOXXOOO--XOOXXOOX-OX------------ O", 0}, // move 38
            {"-------------------XXX----OXXX----OOXO----XXXO------XO---------- O", 0}, // move 14
            {"-------------------OOOO---XOOXX---OXOXX----XXXX-------X--------- O", 0}, // move 16
            {"---------XX------OXOOX----XXOO----XXXOO---OXXX------O----------- O", 0}, // move 18
            {"----------XXX---OXXXXX---OOOXO----XXO----XXOOO------O----------- O", 0}, // move 20
            {"-------------------XXXO-X-XXXOX-OOOOXX---OXOXOO---X-X-X--------- O", 0}, // move 22
            {"X-OO-O---XOOO----XXOXO---XXXOX---OXOXX----OXXX------------------ O", 0}, // move 24
            {"-----------------XOOO---XOXOOO---OOXOOO-OOOXXX----XXXX---XX--X-- O", 0}, // move 26
            {"--O-O----XOOOO---XXXXX---XOXXX---XOXXX---XOOOX---XO-OX---------- O", 0}, // move 28
            {"----XO----XOOO---OXXOOOO-OXXXOO--OOXOOO---XXXXX----X--X--------X O", 0}, // move 30
            {"---O-X----X-X----XXXOOO--XXOXOOOXXXXOXO--XXXOOX---XXOO-----X---- O", 0}, // move 32
            {"O--------O-OOX--O-OOXX--OOOXOO--XOXXOOO--XXXOX---XXXXX----XXOO-- O", 0}, // move 34
            {"---XXXX----OOX---XOXXO-X-OXXXOO--OXXXXOO-XXXXXX---XXXX-----XXX-- O", 0}, // move 36
            {"--XXXX----XXXX--OOXOOOOOXXXXXXO---XOXXXO--OXOXOX--XOXX------OX-- O", 0}, // move 38
            {"---------------------X---O-OXO----OOOO----XXX------XXX------XO-- O", 0}, // move 14
            {"---------X--------XOO----XXOO----XXOOO----OXOX-----OX----------- O", 0}, // move 16
            {"----------X------XOXXX---OOOXOX--OOOOOO----XXO------------------ O", 0}, // move 18
            {"--X-OX----OOOX---XXOXXX--OOXXX---OOXXX-------------------------- O", 0}, // move 20
            {"------X-----OXO---OXXX----OXXXO--OOXOXX--XXXXOO----------------- O", 0}, // move 22
            {"--X------OXXX----OXXXX---OOXOO---OXXOO---OXXOO-----XO----------- O", 0}, // move 24
            {"--------O--------OXX--X--OOOXX--OOOXXX--OOOXXX--O-XOOO----X-O--- O", 0}, // move 26
            {"------------------XXOO--XXXXXOO-OXXOOXX--OXOOXX---XXOX----XXO--- O", 0}, // move 28
            {"------------O-------OO--OXXXOOO--XXXXXXXXXOXOXO---XOXO---OOOO-X- O", 0}, // move 30
            {"---X------OXXX--XOOOOO--OXOOOX--OOXOXX---OOXXX----OXX----OOO-X-- O", 0}, // move 32
            {"---X-O----XOXX--XXOOXX--XXOXOO---XXOOX---XXOXXX---OOOXO---OO-X-- O", 0}, // move 34
            {"X-XO-X--XXXXOO--XXXXXOX-XXXOXXO-XXOOOOX--X-OOOXX---O-O---------- O", 0}, // move 36
            {"-----------OO----OOOOOOOOOOOXXOX-OOOXOXX-XOXOXXO-XXOXX--XXXXX--- O", 0}, // move 38
            {"-------------O----OXO----XXXXOOO--OXXX------XO------------------ O", 0}, // move 14
            {"------------------XXOX----XXOO----OXXOX-----OOO----O--O--------O O", 0}, // move 16
            {"--X-OX----XOXX----OXXX---OOXXX----OXX------XX------------------- O", 0}, // move 18
            {"---------OXXXO----OXXOO--OOOOXO----XOOX-----OO-X---------------- O", 0}, // move 20
            {"------------O--O---XOOO----OXOOX---OOXX---OOOXXX---OXX-------X-- O", 0}, // move 22
            {"----O--X---OOOX---XXXXO---XOOOXO--XOOXXX--XO-OX----------------- O", 0}, // move 24
            {"-----X----XXXX----XXXX---OOOOXX---OOOXX----OOX-----OO----OOOO--- O", 0}, // move 26
            {"---XXX----XXXX----XXOX---XOOOO--XXOOOOO-XXXO-OO---XO------------ O", 0}, // move 28
            {"O-OOXX--OOOOOX--OOXOXX--OXOXXXX-OOXOX---O-OXX------------------- O", 0}, // move 30
        };
        // The extras go behind the shared entries, so indices 0 to 7 mean the same position here
        // as in Positions().
        for (const SBenchPosition& position : more)
            all.push_back(position);
        // The finished vector becomes the static list itself; later calls skip the lambda and go
        // straight to the return below.
        return all;
    }();
    // The same object on every call, so a loop over it does not copy the positions.
    return positions;
}

// Runs one search and measures it. The steps have a fixed order: fill the request, reset what an
// earlier run left in the engine, settle the thread count, start the clocks, think, stop the
// clocks, and then read the result out of the engine. The other overload and, through it, both
// signatures come down to this one.
SBenchResult CRevBench::Run(CRevEngine& engine, CRevBoard& board, int colour, int nMode,
                            int level) {
    SEngineRequest request;
    // The request holds a pointer to the caller's board, so the board has to live until Think has
    // returned.
    request.m_pBoard = &board;
    request.m_nColor = colour;
    request.m_nLevel = level;
    request.m_nBookMode = 0;
    // At most one of the two force flags is set: MODE_WIN_LOSS sets this one, MODE_EXACT the next,
    // and with MODE_LEVEL both stay false, so that the level alone is asked for.
    request.m_bForceWinLoss = nMode == MODE_WIN_LOSS;
    request.m_bForceExact = nMode == MODE_EXACT;
    // From here to the random state, traces of earlier runs are wiped: the last mode, the entries
    // of the engine's hash table and the position in the random sequence. Without this the node
    // count of a position could depend on what was searched before it. It is done before the
    // clocks start, so the cost of clearing the table is not part of the times.
    engine.m_nLastMode = 0;
    engine.m_Hash.Clear();
    // The same constant before each run, so any random choice in the search falls out alike from
    // run to run.
    SetRandomState(kRandomState);

    SBenchResult result;
    // One thread unless the engine was given a number: the figures are then
    // the search's own and come out the same in every run.
    const int threads = engine.m_nSolveThreads;
    // Zero or a negative number becomes 1, a positive one stands: 0 gives 1, 4 stays 4. The old
    // value is kept in threads because this is the engine's own setting, which the run only
    // borrows.
    engine.m_nSolveThreads = threads > 0 ? threads : 1;
    // The processor clock is read before the wall clock here and after it at the end, so its
    // interval encloses the other. On a very short run the processor time may therefore come out a
    // trifle above the wall time.
    const double cpuStart = ThreadCpuSeconds();
    // A steady clock, since it does not jump when the system's time of day is set during a run.
    const auto start = std::chrono::steady_clock::now();
    // The one call being measured. The value and the counters are fetched from the engine further
    // down, so no other search may run on this engine in between.
    result.m_nMove = engine.Think(request);
    // Puts back the caller's number, including a 0 that stood for no choice, so the next Run
    // decides afresh.
    engine.m_nSolveThreads = threads;
    result.m_dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The difference of two readings on the same thread; Run must not be split so that they are
    // taken on different ones.
    result.m_dCpuSeconds = ThreadCpuSeconds() - cpuStart;
    result.m_nValue = engine.m_nResult;
    // Three engine counters are added into one figure. Both signatures are sums of it, so a change
    // in which counters enter here, or in what the search counts in them, changes the signatures
    // even when the same moves are found.
    result.m_nNodes = engine.m_nLeaf + engine.m_nTempLeaf + engine.m_nNode;
    return result;
}

// Turns a position's text into a board and a side to move, then hands over to the other overload
// with that overload's default level. Exact entries run as MODE_EXACT, the rest as MODE_LEVEL;
// win/loss runs have to call the other overload directly.
SBenchResult CRevBench::Run(CRevEngine& engine, const SBenchPosition& position) {
    CRevBoard board;
    int colour = BLACK;
    // A text that cannot be parsed ends here with a value-initialised result and no search.
    // Nothing else reports it, so a mistyped entry shows up as a result without a move or times of
    // its own.
    if (!ParsePositionText(position.m_pText, board, colour))
        return SBenchResult();
    // The board is a local of this function; that is enough, because the call returns after the
    // search has ended.
    return Run(engine, board, colour, position.m_bExact ? MODE_EXACT : MODE_LEVEL);
}

// Indices into Positions(), not positions: 0, 2 and 7 are the entries at moves 12, 20 and 40, all
// level searches with white to move. Signature indexes without a range check, so each number must
// stay below the length of that list.
const std::vector<int>& CRevBench::SignatureSubset() {
    static const std::vector<int> subset = {0, 2, 7};
    return subset;
}

// Adds up the nodes of the subset's searches into one number that stands for the behaviour of the
// search: if it differs between two builds run with one thread, the search visits different nodes.
int64_t CRevBench::Signature(CRevEngine& engine) {
    // All ten parts are set up by Init, each with its own number, so the sum does not depend on
    // the parts the caller had in the engine. They are not put back afterwards: the engine keeps
    // these parts when Signature returns.
    for (int t = 0; t < 10; t++)
        engine.m_Perf.m_aPart[t].Init(t);
    // 64 bits, as is the sum in MidSignature, so that adding up many searches does not run out of
    // range.
    int64_t nodes = 0;
    for (int i : SignatureSubset())
        nodes += Run(engine, Positions()[i]).m_nNodes;
    return nodes;
}

// The same kind of sum over the long midgame list, but with the engine's evaluation parts as they
// stand: there is no Init here. The result thus belongs to the parts loaded at the time, and
// calling Signature first on the same engine changes what this one measures.
int64_t CRevBench::MidSignature(CRevEngine& engine) {
    int64_t nodes = 0;
    for (const SBenchPosition& position : MidPositions())
        nodes += Run(engine, position).m_nNodes;
    return nodes;
}
