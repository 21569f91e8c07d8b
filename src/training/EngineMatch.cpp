/*
 * Turns texts into player settings and openings, builds engines for them and plays games between
 * them. For each move a game starts a search on an engine and waits on a message queue for the
 * square it posts. A match plays every opening twice with the colours swapped, and each job has
 * its own pair of engines and its own queue, so that games can run side by side. Engines are built
 * before play and stopped before the queues they post to are freed.
 */
#include "training/EngineMatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/RevEngine.h"
#include "eval/PatternShape.h"
#include "eval/StageWeight.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"

namespace {

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Accepts digits only, so signs, spaces and an empty value fail. Three digits keep value at 999 or
// less, which cannot overflow, and out changes only on success.
bool ReadInt(const std::string& text, int low, int high, int& out) {
    if (text.empty() || text.size() > 3)
        return false;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        value = value * 10 + (ch - '0');
    }
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

// The two-character code of a move in a text record: capital column letter
// for black, small for white, then the row digit.
std::string MoveCode(int square, int colour) {
    // Squares run along the rows from 0. Square 19 has column 19 % 8 = 3 and row 19 / 8 = 2,
    // giving "D3" for black and "d3" for white.
    std::string code(1, static_cast<char>((colour == BLACK ? 'A' : 'a') + square % 8));
    code += static_cast<char>('1' + square / 8);
    return code;
}

// Keeps the messages shown while engines are built instead of printing them.
class CMessageCollector : public IMessageHandler {
  public:
    // Answers at once in place of a user, with yes where the box offers it, so that building
    // engines never waits. Equal texts are kept once, since several engines may report the same
    // trouble, and a text that is not kept still gets its answer.
    int Show(const std::string& text, const std::string&, unsigned type) override {
        if (m_bKeep && std::find(m_Texts.begin(), m_Texts.end(), text) == m_Texts.end())
            m_Texts.push_back(text);
        return (type & MB_BUTTON_MASK) == MB_YESNO || (type & MB_BUTTON_MASK) == MB_YESNOCANCEL
                   ? IDYES
                   : IDOK;
    }
    bool m_bKeep = true;
    std::vector<std::string> m_Texts;
};

// The square of the result the engine's current search posts, or -1 when the
// worker ended without one.
int WaitForMove(CRevEngine& engine, CMessageQueue& queue) {
    int idleWaits = 0;
    for (;;) {
        PostedMessage message;
        if (!queue.GetMessage(message, 1000)) {
            // The worker posts right after it clears its busy flag, so a
            // second quiet second without it means no result is coming.
            if (!engine.m_bBusy && ++idleWaits >= 2)
                return -1;
            continue;
        }
        // The two engines of a game share one queue, so a message counts only if it is a result,
        // comes from this engine and carries the serial of its current search. Anything else is
        // dropped and the wait goes on.
        if (message.m_nMessage != WM_ENGINE_RESULT ||
            message.m_wParam != reinterpret_cast<intptr_t>(&engine) ||
            !engine.IsCurrent(EngineMessageSerial(message.m_lParam)))
            continue;
        return EngineMessageValue(message.m_lParam);
    }
}

} // namespace

bool CEngineMatch::ParsePlayer(const std::string& text, SMatchPlayer& out, std::string& error) {
    SMatchPlayer player;
    player.m_strText = text;
    bool hasLevel = false;
    size_t start = 0;
    // The comparison includes the end so that a trailing comma is noticed: after "level=6," start
    // is 8, the text's size, and the empty item is refused. Without the comma start passes the end
    // and the loop stops. An empty text also fails as an empty item.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = Trim(text.substr(start, end - start));
        start = end + 1;
        if (item.empty()) {
            error = "empty item in '" + text + "'";
            return false;
        }
        if (item == "nodata") {
            player.m_bNoData = true;
            continue;
        }
        const size_t equals = item.find('=');
        // Without an equals sign, substr takes the whole item as the key and the value is empty,
        // so a bare "level" fails in ReadInt. When a key is repeated, the later value wins.
        const std::string key = Trim(item.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trim(item.substr(equals + 1));
        if (key == "level") {
            if (!ReadInt(value, 1, 11, player.m_nLevel)) {
                error = "level must be 1-11, not '" + value + "'";
                return false;
            }
            hasLevel = true;
        } else if (key == "book") {
            if (!ReadInt(value, 0, 5, player.m_nBookMode)) {
                error = "book must be 0-5, not '" + value + "'";
                return false;
            }
        } else if (key == "random") {
            if (!ReadInt(value, 0, 1, player.m_bRandom)) {
                error = "random must be 0 or 1, not '" + value + "'";
                return false;
            }
        } else if (key == "anchors") {
            int keep = 1;
            if (!ReadInt(value, 0, 1, keep)) {
                error = "anchors must be 0 or 1, not '" + value + "'";
                return false;
            }
            player.m_bKeepAnchors = keep != 0;
        } else if (key == "clock" && value == "off") {
            // Only "off" is known here; "clock=on" falls through to the unknown setting message.
            player.m_bNoClock = true;
        } else if (key == "data" && equals != std::string::npos) {
            // A bare "data" is an unknown setting, while "data=" gets its own message. The text
            // was split at commas first, so a directory name cannot contain one.
            if (value.empty()) {
                error = "data needs a directory";
                return false;
            }
            player.SetDataDir(value);
        } else {
            error = "unknown setting '" + item +
                    "' (expected level=N, book=M, random=0|1, nodata, data=DIR, anchors=0|1, "
                    "clock=off)";
            return false;
        }
    }
    if (!hasLevel) {
        error = "no level=N in '" + text + "'";
        return false;
    }
    // Tested after the loop because the two settings may come in either order.
    if (player.m_bNoData && !player.m_strDataDir.empty()) {
        error = "nodata and data=DIR exclude each other";
        return false;
    }
    out = player;
    return true;
}

bool CEngineMatch::ParseOpening(const std::string& text, SMatchOpening& out, std::string& error) {
    // 120 characters are 60 moves, one for each square left empty by the four starting discs. This
    // also bounds the move line that PlayGame fills. An empty text passes and gives an opening
    // without moves.
    if (text.size() % 2 != 0 || text.size() > 120) {
        error = "not a move string: '" + text + "'";
        return false;
    }
    SMatchOpening opening;
    opening.m_strText = text;
    CRevBoard board;
    board.Init();
    int colour = BLACK;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int square = ParseSquare(text.c_str() + i);
        if (square < 0) {
            error = "'" + text.substr(i, 2) + "' is not a square";
            return false;
        }
        // The text has no sign for a pass, so the turn is handed over when a side cannot move. If
        // neither side can, CanPut refuses the move, which rejects moves after the end of a game.
        if (!board.HasMove(colour))
            colour = Opponent(colour);
        if (!board.CanPut(square, colour)) {
            error =
                "move " + std::to_string(i / 2 + 1) + " (" + text.substr(i, 2) + ") is not legal";
            return false;
        }
        board.Put(square, colour);
        opening.m_cMoves.push_back(static_cast<uint8_t>(square));
        colour = Opponent(colour);
    }
    out = opening;
    return true;
}

bool CEngineMatch::ReadOpenings(const std::string& path, std::vector<SMatchOpening>& out,
                                std::string& error) {
    std::string text;
    if (!ReadRegularFile(path, text)) {
        error = "cannot open the openings file " + path;
        return false;
    }
    std::istringstream file(text);
    std::vector<SMatchOpening> openings;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        // Blank and comment lines are counted too, so that the number in a message matches the
        // line in the file.
        number++;
        // Trimming also removes the carriage return that a line ended by CR LF leaves behind.
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        SMatchOpening opening;
        std::string why;
        if (!ParseOpening(line, opening, why)) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        openings.push_back(opening);
    }
    if (file.bad()) {
        error = "cannot read the openings file " + path;
        return false;
    }
    if (openings.empty()) {
        error = "no opening in " + path;
        return false;
    }
    // Nothing reaches out before every line has been accepted, so one bad line leaves the caller's
    // list as it was.
    out = std::move(openings);
    return true;
}

// Replays without testing legality, so the moves must come from ParseOpening or another source
// that checked them. The colour handed back is the next in turn even if it has no move; the caller
// deals with that pass.
void CEngineMatch::OpeningPosition(const SMatchOpening& opening, CRevBoard& board, int& colour) {
    board.Init();
    colour = BLACK;
    for (uint8_t square : opening.m_cMoves) {
        if (!board.HasMove(colour))
            colour = Opponent(colour);
        board.Put(square, colour);
        colour = Opponent(colour);
    }
}

bool CEngineMatch::PrepareEngine(CRevEngine& engine, const SMatchPlayer& player) {
    // A player with the program's own data keeps the tables the engine was built with. The other
    // two kinds start from cleared tables, so nothing of the program's data mixes with theirs.
    if (!player.m_bNoData && player.m_strDataDir.empty())
        return true;
    // Both tables as an engine built without data files has them.
    engine.m_Book.Reset();
    for (int t = 0; t < PATTERN_TYPES; t++)
        engine.m_Perf.m_aPart[t].Init(t);
    if (player.m_bNoData)
        return true;
    // File names are joined on without a separator, so m_strDataDir must already end in one.
    engine.m_Book.m_strFile = player.m_strDataDir + "book.dat";
    engine.m_Book.m_strTextFile = player.m_strDataDir + "book.txt";
    engine.m_Perf.m_strFile = player.m_strDataDir + "perf.dat";
    // Both loads are tried even when the first fails; the results are judged together at the end.
    const bool book = engine.m_Book.Load();
    const bool perf = engine.m_Perf.Load();
    // Stage weights of the data set's own, when it has them.
    bool weights = true;
    const std::string weightFile = player.m_strDataDir + kStageWeightFile;
    std::error_code code;
    // With an error code, exists does not throw; a path that cannot be examined counts as having
    // no weight file.
    if (std::filesystem::exists(weightFile, code)) {
        auto table = std::make_shared<StageWeightTable>();
        std::string error;
        weights = ReadStageWeights(weightFile, player.m_bKeepAnchors, *table, error);
        if (weights)
            engine.m_Perf.SetStageWeights(std::move(table));
        else
            PmMessageBox(error.c_str(), MB_OK);
    } else if (!player.m_bKeepAnchors) {
        // The setting acts only on a weight file being read, so asking for it without such a file
        // is an error and not silently ignored.
        PmMessageBoxF(MB_OK, "anchors=0 needs %s", weightFile.c_str());
        weights = false;
    }
    return book && perf && weights;
}

// Both engines must be idle and the opening legal. engineA and engineB may be the same object, as
// only one search runs at a time. The stop flag is read between moves, so a search already begun
// is waited for. A game that breaks off still returns its board, with the reason in m_strError.
SMatchGame CEngineMatch::PlayGame(const SMatchOpening& opening, bool aIsBlack, CRevEngine& engineA,
                                  const SMatchPlayer& a, CRevEngine& engineB, const SMatchPlayer& b,
                                  CMessageQueue& queue, const std::atomic<bool>* stop) {
    using Clock = std::chrono::steady_clock;
    SMatchGame game;
    game.m_bAIsBlack = aIsBlack;

    // The opening, with its move line (read by the engines' book) and record.
    CRevBoard board;
    board.Init();
    // A game has at most 60 moves, so 64 bytes also hold the 0xFF that ends the line.
    uint8_t moveLine[64];
    int lineLength = 0;
    int colour = BLACK;
    for (uint8_t square : opening.m_cMoves) {
        if (!board.HasMove(colour))
            colour = Opponent(colour);
        board.Put(square, colour);
        game.m_strRecord += MoveCode(square, colour);
        moveLine[lineLength++] = square;
        colour = Opponent(colour);
    }
    moveLine[lineLength] = 0xFF;

    // Fresh engines: empty tables and no solve to continue, so that no
    //    game depends on the one before, and no result of an earlier game in
    //    the queue. The engines are idle here, so no Stop is needed.
    for (CRevEngine* engine : {&engineA, &engineB}) {
        // Results are posted to this queue, so it must be set before the first Start.
        engine->m_hWnd = &queue;
        engine->m_Hash.Clear();
        engine->ClearSolvers();
        engine->m_nLastMode = 0;
    }
    PostedMessage stale;
    while (queue.PeekMessage(stale)) {
    }

    // Moves until neither side can move; a side without a move passes.
    double clock[3] = {0, 0, 0}; // seconds used by black and white
    for (;;) {
        if (stop != nullptr && stop->load()) {
            game.m_strError = "stopped";
            break;
        }
        // Passes are counted here only, so those inside the opening do not show in m_nPasses. The
        // record and the move line get no entry for a pass.
        if (!board.HasMove(colour)) {
            if (!board.HasMove(Opponent(colour)))
                break;
            colour = Opponent(colour);
            game.m_nPasses++;
        }
        // A is to move when black's turn and A being black are both true or both false.
        const bool aMoves = (colour == BLACK) == aIsBlack;
        CRevEngine& engine = aMoves ? engineA : engineB;
        const SMatchPlayer& player = aMoves ? a : b;
        // The clock in seconds of level 11's schedule (real seconds unless
        // the match runs on a shorter clock).
        SEngineRequest request;
        request.m_pBoard = &board;
        request.m_nColor = colour;
        request.m_pMoveLine = moveLine;
        request.m_nLevel = player.m_nLevel;
        request.m_bRandom = player.m_bRandom;
        request.m_nBookMode = player.m_nBookMode;
        request.m_dClockScale = ClockScale(player);
        // Time is kept per colour and converted to the schedule's scale. On a 5 minute clock the
        // scale is 1/3, so 100 seconds used are reported as about 300. Without a clock -1 is
        // passed instead.
        request.m_nTimeUsed =
            player.m_bNoClock ? -1 : static_cast<int>(clock[colour] / request.m_dClockScale);
        const Clock::time_point started = Clock::now();
        engine.Start(request);
        const int square = WaitForMove(engine, queue);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        clock[colour] += seconds;
        game.m_dSeconds[aMoves ? 0 : 1] += seconds;
        // The cast comes first so that the sum is made in 64 bits.
        game.m_nNodes[aMoves ? 0 : 1] +=
            static_cast<int64_t>(engine.m_nNode) + engine.m_nLeaf + engine.m_nTempLeaf;
        game.m_nTimeOuts[aMoves ? 0 : 1] += engine.m_bTimeOut != 0;
        // The range is tested before CanPut, which is thus never asked about a square off the
        // board. The -1 of WaitForMove ends up here too, and the game breaks off with nothing
        // placed.
        if (square < 0 || square > 63 || !board.CanPut(square, colour)) {
            const std::string what = square < 0 ? "gave no move"
                                     : square > 63
                                         ? "answered " + std::to_string(square)
                                         : "answered " + SquareName(square) + ", not a legal move,";
            game.m_strError = "engine " + std::string(aMoves ? "A" : "B") + " " + what +
                              " at move " + std::to_string(board.m_nMoveNo);
            break;
        }
        board.Put(square, colour);
        game.m_strRecord += MoveCode(square, colour);
        moveLine[lineLength++] = static_cast<uint8_t>(square);
        // The end mark moves along with each move, because the next Start is given this same
        // array.
        moveLine[lineLength] = 0xFF;
        game.m_nEngineMoves++;
        colour = Opponent(colour);
    }

    game.m_Board = board;
    // Counted from black's side whichever player is black: 40 black discs against 24 white give
    // 16, a loss for A if A was white. After a broken-off game this is only the score so far, so
    // check m_strError first.
    game.m_nDiff = board.m_nBlack - board.m_nWhite;
    return game;
}

// The full schedule is 15 minutes, so a 5 minute clock gives 1/3. Other levels get 1, which leaves
// their times unchanged.
double CEngineMatch::ClockScale(const SMatchPlayer& player) {
    return player.m_nLevel == 11 ? player.m_dClockMinutes / 15 : 1.0;
}

CEngineMatch::CEngineMatch(const SMatchPlayer& a, const SMatchPlayer& b) : m_A(a), m_B(b) {}

CEngineMatch::~CEngineMatch() = default;

// The generator is set to the same state before each engine draws, so all of them get equal keys.
// Its former state is put back afterwards, so that later draws elsewhere go on as if nothing had
// happened here.
void CEngineMatch::ShareTableKeys(std::vector<std::unique_ptr<CRevEngine>>& engines,
                                  uint32_t keyState) {
    const uint32_t state = GetRandomState();
    for (std::unique_ptr<CRevEngine>& engine : engines) {
        SetRandomState(keyState);
        engine->m_Hash.DrawKeys();
    }
    SetRandomState(state);
}

bool CEngineMatch::BuildEngines(const std::vector<const SMatchPlayer*>& players,
                                std::vector<std::unique_ptr<CRevEngine>>& engines,
                                std::vector<std::string>& notes, std::string& error) {
    engines.clear();
    CMessageCollector collector;
    IMessageHandler* previous = SetMessageHandler(&collector);
    bool prepared = true;
    for (const SMatchPlayer* player : players) {
        // Messages from the constructor matter only to a player using the program's data; for the
        // others those tables are about to be replaced. What PrepareEngine reports is kept for
        // every player.
        collector.m_bKeep = !player->m_bNoData && player->m_strDataDir.empty();
        engines.push_back(std::make_unique<CRevEngine>());
        // Matches and corpora run their games side by side on every core:
        // each engine solves on its own thread.
        engines.back()->m_nSolveThreads = 1;
        collector.m_bKeep = true;
        // PrepareEngine stands left of the && so that it runs for each engine even after a
        // failure, and the error can list all the messages.
        prepared = PrepareEngine(*engines.back(), *player) && prepared;
    }
    // The collector is a local, so the previous handler must be back before this function returns.
    SetMessageHandler(previous);
    notes = collector.m_Texts;
    if (!prepared) {
        error = "the data files of an engine could not be read";
        for (const std::string& note : notes)
            error += "\n  " + note;
        // Dropping all the engines, even the good ones, makes a later Play find none and return at
        // once.
        engines.clear();
        return false;
    }
    return true;
}

bool CEngineMatch::Prepare(int jobs, std::string& error) {
    std::vector<const SMatchPlayer*> players;
    // The order A, B gives job j the engines 2j and 2j + 1 that Play expects. 3 jobs make six
    // engines, and 0 jobs still make one pair.
    for (int j = 0; j < std::max(jobs, 1); j++) {
        players.push_back(&m_A);
        players.push_back(&m_B);
    }
    return BuildEngines(players, m_Engines, m_Notes, error);
}

void CEngineMatch::Play(const std::vector<SMatchOpening>& openings) {
    const int total = static_cast<int>(openings.size()) * 2;
    // Sized before the threads start, so each game has its slot and no later growth moves the
    // entries.
    m_Games.assign(static_cast<size_t>(total), SMatchGame());
    const int jobs = std::min(static_cast<int>(m_Engines.size()) / 2, total);
    if (jobs <= 0)
        return;

    // Job j plays with engines 2j (A) and 2j + 1 (B). Games are handed out
    // in order: game i is opening i / 2, with A black when i is even.
    std::vector<std::unique_ptr<CMessageQueue>> queues;
    for (int j = 0; j < jobs; j++)
        queues.push_back(std::make_unique<CMessageQueue>());
    std::atomic<int> next{0};
    std::mutex finished;
    int done = 0;
    auto work = [&](int j) {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= total)
                return;
            SMatchGame game =
                PlayGame(openings[static_cast<size_t>(i / 2)], i % 2 == 0, *m_Engines[2 * j], m_A,
                         *m_Engines[2 * j + 1], m_B, *queues[static_cast<size_t>(j)]);
            game.m_nOpening = i / 2;
            // The lock covers the callback as well as the result, so calls come one at a time with
            // done rising by 1. A slow callback therefore holds up the other jobs as they finish.
            std::lock_guard<std::mutex> lock(finished);
            m_Games[static_cast<size_t>(i)] = game;
            done++;
            if (m_Progress)
                m_Progress(m_Games[static_cast<size_t>(i)], done, total);
        }
    };
    RunJobs(jobs, work, m_Engines);
}

void CEngineMatch::RunJobs(int jobs, const std::function<void(int)>& work,
                           std::vector<std::unique_ptr<CRevEngine>>& engines) {
    std::vector<std::thread> threads;
    // Job 0 runs on the calling thread, so a single job starts no thread at all.
    for (int j = 1; j < jobs; j++)
        threads.emplace_back(work, j);
    work(0);
    for (std::thread& thread : threads)
        thread.join();
    // A worker may still be inside PostMessage on its queue after its result
    // was taken (it notifies after releasing the lock): join every worker
    // before the queues are freed.
    for (std::unique_ptr<CRevEngine>& engine : engines) {
        engine->Stop();
        // Leaves no engine pointing at a queue that the caller is about to destroy; PlayGame sets
        // the queue again for the next game.
        engine->m_hWnd = nullptr;
    }
}

bool CEngineMatch::Run(const std::vector<SMatchOpening>& openings, int jobs, std::string& error) {
    // Jobs are capped at the number of games, so 16 jobs for 3 openings become 6. With no openings
    // one pair is still built, which tests the data files, and Play then returns without a game.
    if (!Prepare(std::min(jobs, std::max(static_cast<int>(openings.size()) * 2, 1)), error))
        return false;
    Play(openings);
    return true;
}
