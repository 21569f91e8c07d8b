/*
 * Makes a corpus in three steps that must run in order: Plan fixes the opening and level of each
 * game, Prepare builds the engines, and Play lets the jobs take games from a shared counter.
 * Results are written back into the planned entries under one mutex, so finished lines can be read
 * while other games still run. Draws are keyed by seed, purpose, game number and attempt, so no
 * generator state is carried from one game to the next.
 */
#include "training/CorpusGenerator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>

#include "core/RevBoard.h"
#include "engine/RevEngine.h"
#include "platform/FileReplacement.h"
#include "platform/MessageTarget.h"

namespace {

// Every engine's table keys come from this random state (see the header).
constexpr uint32_t kKeyState = 0x5EED1234u;
// Redraws of one random opening before the seed is judged out of positions.
constexpr int kMaxRedraws = 1000;
// What each stream of draws is for, mixed into its start.
constexpr uint64_t kOpeningStream = 0x4F50454E494E4753ull;
constexpr uint64_t kLevelStream = 0x4C4556454C53ull;

// SplitMix64: a bijective mix of 64 bits, and a sequence of draws from it.
uint64_t Mix(uint64_t x) {
    // Unsigned overflow wraps modulo 2^64, which the mix relies on. Without this addition an input
    // of 0 would pass through the shifts and products as 0.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class CDraws {
  public:
    // Each number is added only after the one before it has been mixed. A plain sum would give
    // index 3, attempt 1 and index 4, attempt 0 the same start.
    CDraws(uint64_t seed, uint64_t stream, uint64_t index, uint64_t attempt)
        : m_nState(Mix(Mix(Mix(seed ^ stream) + index) + attempt)) {}
    // A number 0 ... n - 1 (n >= 1).
    int Below(int n) {
        m_nState += 0x9E3779B97F4A7C15ull;
        return static_cast<int>(Mix(m_nState) % static_cast<uint64_t>(n));
    }

  private:
    uint64_t m_nState;
};

// A position with its side to move, as the set of openings seen keeps it.
using PositionKey = std::tuple<uint64_t, uint64_t, int>;

// The key uses the side that can really move: if the side next in turn must pass, the other one is
// stored. A position with a pass pending thus equals the same discs with the opponent to move.
PositionKey KeyOf(const SMatchOpening& opening) {
    CRevBoard board;
    int colour = BLACK;
    CEngineMatch::OpeningPosition(opening, board, colour);
    if (!board.HasMove(colour))
        colour = Opponent(colour);
    return {board.m_bbBlack, board.m_bbWhite, colour};
}

// plies random legal moves from the start; false when the game ends on the
// way or right after them (nothing left to play).
bool DrawOpening(CDraws& draws, int plies, SMatchOpening& out) {
    // The moves are gathered in a local, so a draw that fails leaves out as it was.
    SMatchOpening opening;
    CRevBoard board;
    board.Init();
    int colour = BLACK;
    for (int p = 0; p < plies; p++) {
        uint64_t moves = board.LegalMask(colour);
        // A pass costs no ply, since p counts placed discs only. A second empty mask means the
        // game is over before plies moves were made.
        if (moves == 0) {
            colour = Opponent(colour);
            moves = board.LegalMask(colour);
            if (moves == 0)
                return false;
        }
        // Clearing the lowest set bit k times leaves the chosen move as the lowest one. With moves
        // 10110 in binary and k = 1, 10100 remains and the square is 2. The mask is not zero here,
        // so Below gets at least 1 and the bit count below is defined.
        for (int k = draws.Below(PopCount(moves)); k > 0; k--)
            moves &= moves - 1;
        const int square = __builtin_ctzll(moves);
        board.Put(square, colour);
        opening.m_cMoves.push_back(static_cast<uint8_t>(square));
        opening.m_strText += SquareName(square);
        colour = Opponent(colour);
    }
    // The loop looks for moves only before each ply, so a game ended by the very last ply has to
    // be caught here.
    if (board.LegalMask(BLACK) == 0 && board.LegalMask(WHITE) == 0)
        return false;
    out = std::move(opening);
    return true;
}

} // namespace

CCorpusGenerator::CCorpusGenerator() = default;

CCorpusGenerator::~CCorpusGenerator() = default;

bool CCorpusGenerator::ParseLevels(const std::string& text, int& low, int& high,
                                   std::string& error) {
    auto read = [](const std::string& part, int& out) {
        // Two digits at most keep std::stoi within range, and the digit test turns away signs and
        // spaces that it would accept.
        if (part.empty() || part.size() > 2 ||
            !std::all_of(part.begin(), part.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return false;
        out = std::stoi(part);
        return out >= 1 && out <= MAX_LEVEL;
    };
    const size_t dash = text.find('-');
    int a = 0, b = 0;
    // For a single level the comma expression copies a to b and yields true. "7-5" fails on a <=
    // b, "5-" on its empty second part, and "5-7-8" because its second part is "7-8", which is too
    // long.
    const bool ok = dash == std::string::npos
                        ? read(text, a) && (b = a, true)
                        : read(text.substr(0, dash), a) && read(text.substr(dash + 1), b) && a <= b;
    if (!ok) {
        error = "the level must be 1-" + std::to_string(MAX_LEVEL) +
                " or a range such as 5-7, not '" + text + "'";
        return false;
    }
    // low and high are written only once the whole text has passed.
    low = a;
    high = b;
    return true;
}

int CCorpusGenerator::GameLevel(const SCorpusSettings& settings, int index) {
    if (settings.m_nLevelHigh <= settings.m_nLevelLow)
        return settings.m_nLevelLow;
    // Levels have their own stream, so changing the length of the openings or the number of
    // redraws leaves them alone. For 5 to 7 the draw is Below(3), giving 5, 6 or 7.
    CDraws draws(settings.m_nSeed, kLevelStream, static_cast<uint64_t>(index), 0);
    return settings.m_nLevelLow + draws.Below(settings.m_nLevelHigh - settings.m_nLevelLow + 1);
}

std::string CCorpusGenerator::CorpusLine(const SMatchGame& game) {
    return game.m_strRecord + " " + std::to_string(game.m_nDiff);
}

bool CCorpusGenerator::WriteCorpus(const std::string& path, const std::vector<std::string>& lines,
                                   std::string& error) {
    CFileReplacement file;
    std::FILE* out = file.Open(path);
    if (out == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
    }
    std::string why;
    if (!file.Commit(&why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

int CCorpusGenerator::DropRepeatedOpenings(std::vector<SMatchOpening>& list) {
    std::set<PositionKey> seen;
    const size_t before = list.size();
    // insert reports false for a key already present, so one call both tests and records an
    // opening. The key ignores the moves, so two different move orders ending in the same position
    // count as a repeat.
    std::erase_if(
        list, [&](const SMatchOpening& opening) { return !seen.insert(KeyOf(opening)).second; });
    return static_cast<int>(before - list.size());
}

// Works on locals and replaces the members only at the end, so a failed call leaves the earlier
// plan in place. With first game 100 and 50 games, end is 150: positions 0 to 149 are checked and
// games 100 to 149 are kept.
bool CCorpusGenerator::Plan(const SCorpusSettings& settings, const std::vector<SMatchOpening>* list,
                            std::string& error) {
    const int first = settings.m_nFirstGame;
    const int end = first + settings.m_nGames;
    std::vector<SCorpusGame> games;
    games.reserve(static_cast<size_t>(settings.m_nGames));
    std::set<PositionKey> seen;

    if (list != nullptr) {
        if (end > static_cast<int>(list->size())) {
            error = "the openings file holds " + std::to_string(list->size()) +
                    " openings, not enough for games up to " + std::to_string(end);
            return false;
        }
        // Starts at 0 rather than at first, so that a piece also refuses an opening which repeats
        // one from an earlier piece.
        for (int i = 0; i < end; i++) {
            const SMatchOpening& opening = (*list)[static_cast<size_t>(i)];
            if (!seen.insert(KeyOf(opening)).second) {
                error = "opening " + std::to_string(i + 1) + " (" + opening.m_strText +
                        ") reaches the position of an earlier opening";
                return false;
            }
            if (i >= first) {
                SCorpusGame game;
                game.m_nIndex = i;
                game.m_nLevel = GameLevel(settings, i);
                game.m_Opening = opening;
                games.push_back(std::move(game));
            }
        }
    } else {
        // Every opening from game 0 on, so that a piece of the sequence
        // knows the positions of the pieces before it.
        for (int i = 0; i < end; i++) {
            SMatchOpening opening;
            bool found = false;
            for (int attempt = 0; attempt < kMaxRedraws && !found; attempt++) {
                // The attempt number is part of the start, so a redraw differs from the last try,
                // and the number of tries for one game does not shift the draws of the next.
                CDraws draws(settings.m_nSeed, kOpeningStream, static_cast<uint64_t>(i),
                             static_cast<uint64_t>(attempt));
                // The insertion must come second: after a failed draw, opening may still hold the
                // moves of an earlier attempt, which must not be recorded.
                found = DrawOpening(draws, settings.m_nRandomPlies, opening) &&
                        seen.insert(KeyOf(opening)).second;
            }
            // Short openings run out soonest. With 0 plies each draw is the start position, so
            // game 0 is planned and game 1 ends here.
            if (!found) {
                error = "no new opening of " + std::to_string(settings.m_nRandomPlies) +
                        " random plies found for game " + std::to_string(i) + " after " +
                        std::to_string(seen.size()) +
                        " distinct ones: ask for fewer games or "
                        "more plies";
                return false;
            }
            if (i >= first) {
                SCorpusGame game;
                game.m_nIndex = i;
                game.m_nLevel = GameLevel(settings, i);
                game.m_Opening = std::move(opening);
                games.push_back(std::move(game));
            }
        }
    }
    // m_bStop is not reset, so a stop requested earlier still holds for the new plan.
    m_Games = std::move(games);
    m_strDataDir = settings.m_strDataDir;
    m_nDone = 0;
    m_strFailure.clear();
    return true;
}

bool CCorpusGenerator::Prepare(int jobs, std::string& error) {
    // Needs the games of Plan. 8 jobs for 3 games give 3 engines, and 0 jobs still give 1.
    const int count = std::max(1, std::min(jobs, static_cast<int>(m_Games.size())));
    SMatchPlayer player; // book and random are off for every game
    player.m_nBookMode = 0;
    player.m_bRandom = 0;
    player.SetDataDir(m_strDataDir);
    // The length of this list sets the number of engines; its entries all point to the one player,
    // as the level is chosen per game in Play.
    std::vector<const SMatchPlayer*> players(static_cast<size_t>(count), &player);
    if (!CEngineMatch::BuildEngines(players, m_Engines, m_Notes, error))
        return false;
    // Each constructor seeded its keys from the clock: the same keys for all.
    CEngineMatch::ShareTableKeys(m_Engines, kKeyState);
    return true;
}

void CCorpusGenerator::Play() {
    const int total = static_cast<int>(m_Games.size());
    // Job j uses engine j, so there can be no more jobs than engines. If Prepare has not built
    // one, Play returns without doing anything.
    const int jobs = std::min(static_cast<int>(m_Engines.size()), total);
    if (jobs <= 0)
        return;

    // The queues must outlive RunJobs, which stops the engines posting to them before it returns.
    std::vector<std::unique_ptr<CMessageQueue>> queues;
    for (int j = 0; j < jobs; j++)
        queues.push_back(std::make_unique<CMessageQueue>());
    std::atomic<int> next{0};
    auto work = [&](int j) {
        CRevEngine& engine = *m_Engines[static_cast<size_t>(j)];
        for (;;) {
            if (m_bStop.load())
                return;
            // Each number goes to one job. With 3 games and 2 jobs, 0 to 2 are played, and 3 and 4
            // send the jobs home.
            const int k = next.fetch_add(1);
            if (k >= total)
                return;
            SCorpusGame& planned = m_Games[static_cast<size_t>(k)];
            SMatchPlayer player;
            player.m_nLevel = planned.m_nLevel;
            player.m_nBookMode = 0;
            player.m_bRandom = 0;
            // One engine plays both sides, which works because a game runs one search at a time.
            const SMatchGame game =
                CEngineMatch::PlayGame(planned.m_Opening, true, engine, player, engine, player,
                                       *queues[static_cast<size_t>(j)], &m_bStop);
            int done = 0;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (!game.m_strError.empty()) {
                    planned.m_strError = game.m_strError;
                    // "stopped" is the effect of a stop, not a failure. Only the first real
                    // failure is kept; it then stops the other jobs.
                    if (game.m_strError != "stopped" && m_strFailure.empty()) {
                        m_strFailure = "game " + std::to_string(planned.m_nIndex) + " (opening " +
                                       planned.m_Opening.m_strText + ", level " +
                                       std::to_string(planned.m_nLevel) + "): " + game.m_strError;
                        m_bStop.store(true);
                    }
                    continue;
                }
                planned.m_strLine = CorpusLine(game);
                planned.m_bDone = true;
                done = ++m_nDone;
            }
            // Outside the lock of the results, so that the callback may read them.
            std::lock_guard<std::mutex> lock(m_ProgressMutex);
            // Counts may arrive out of order: a job holding 5 can take this lock before the job
            // holding 4.
            if (m_Progress)
                m_Progress(done, total);
        }
    };
    CEngineMatch::RunJobs(jobs, work, m_Engines);
}

int CCorpusGenerator::CountDone() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nDone;
}

std::vector<std::string> CCorpusGenerator::ReadyLines() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> lines;
    for (const SCorpusGame& game : m_Games) {
        // A gap ends the list: with games 0, 1 and 3 done, two lines are returned while CountDone
        // says 3. What is written early is therefore a true beginning of the full corpus.
        if (!game.m_bDone)
            break;
        lines.push_back(game.m_strLine);
    }
    return lines;
}

std::string CCorpusGenerator::GetFailure() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_strFailure;
}
