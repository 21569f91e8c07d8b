/*
 * Drives the engine as a text-protocol player: command lines come in, replies go to one stream and
 * complaints to another. A reader thread turns input lines into queue messages, which Run handles
 * together with the engine's results. Lines wait in m_Pending while m_nTask names a running
 * search, so commands execute one after another; Arrive lets a ping or a new game cut the search
 * short. Go, Hint and Analyze set the task and its search fields before Start, and OnResult uses
 * them to word the reply. Reset and Play keep board, turn, history and move line in step.
 */
#include "game/NBoardSession.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>

#include "book/Book.h"
#include "core/ForcedLine.h"
#include "engine/RevEngine.h"
#include "game/ValueText.h"
#include "records/RecordReader.h"

namespace {

constexpr unsigned WM_NBOARD_LINE = WM_USER + 100; // a line was read
constexpr unsigned WM_NBOARD_END = WM_USER + 101;  // the input has ended

constexpr int kPass = CForcedLine::kPass;

// A move as the protocol writes it: "F5", "PA" for a pass.
std::string MoveText(int move) {
    if (move == kPass)
        return "PA";
    // The column letter comes in lower case: "f5" becomes "F5".
    std::string name = SquareName(move);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string FirstWord(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    return word;
}

// The text after the first count words of line, leading blanks skipped.
std::string After(const std::string& line, int count) {
    // i alternates between the start of a word and the blank behind it. For "set depth 5" and
    // count 2 it goes 0, 3, 4, 9, 10, which leaves "5"; too few words give "".
    size_t i = 0;
    for (int k = 0; k <= count; k++) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos)
            return "";
        if (k < count)
            i = line.find_first_of(" \t", i);
        if (i == std::string::npos)
            return "";
    }
    return line.substr(i);
}

// The colour is part of the key because the same discs have another value with the other side to
// move.
std::string Key(const CRevBoard& board, int colour) {
    return std::string(reinterpret_cast<const char*>(board.m_cCell), 64) +
           static_cast<char>(colour);
}

// Values up to this bound are marks, not evaluations, and must not be listed as scores.
bool IsMarker(int value) {
    return value <= EVAL_NOT_IN_BOOK;
}

} // namespace

CNBoardSession::CNBoardSession(CRevEngine& engine, std::ostream& out, std::ostream& err)
    : m_Engine(engine), m_Out(out), m_Err(err), m_pEngineTarget(engine.m_hWnd) {
    Reset();
}

// The search is stopped before the engine gets its former target back, as m_Queue dies with this
// object.
CNBoardSession::~CNBoardSession() {
    m_Engine.Stop();
    m_Engine.m_hWnd = m_pEngineTarget;
}

// 0 gives 1, 8 gives 8, and 9 or more gives 10; level 9 is not reachable from here.
int CNBoardSession::LevelOfDepth(int depth) {
    return depth <= 8 ? std::max(depth, 1) : 10;
}

void CNBoardSession::Run(std::istream& in) {
    // Each line is stored before its one message is posted, so m_Input has a front whenever
    // WM_NBOARD_LINE is handled. The stream must stay alive until the join.
    std::thread reader([this, &in] {
        std::string line;
        while (std::getline(in, line)) {
            {
                std::lock_guard<std::mutex> lock(m_InputLock);
                m_Input.push_back(line);
            }
            m_Queue.PostMessage(WM_NBOARD_LINE, 0, 0);
        }
        m_Queue.PostMessage(WM_NBOARD_END, 0, 0);
    });

    bool ended = false;
    int quiet = 0;
    // The end of input does not finish the session by itself: a last "go" is still searched and
    // answered.
    while (!ended || m_nTask != TASK_NONE || !m_Pending.empty()) {
        PostedMessage message;
        if (!m_Queue.GetMessage(message, 1000)) {
            // The worker posts right after it clears its busy flag, so a
            // second quiet second means that no result is coming.
            if (m_nTask != TASK_NONE && !m_Engine.m_bBusy && ++quiet >= 2) {
                Complain("the search ended without a result");
                m_nTask = TASK_NONE;
            }
        } else {
            quiet = 0;
            if (message.m_nMessage == WM_NBOARD_LINE) {
                std::string line;
                {
                    std::lock_guard<std::mutex> lock(m_InputLock);
                    line = std::move(m_Input.front());
                    m_Input.pop_front();
                }
                Arrive(line);
            } else if (message.m_nMessage == WM_NBOARD_END) {
                ended = true;
            } else if (message.m_nMessage == WM_ENGINE_RESULT &&
                       message.m_wParam == reinterpret_cast<intptr_t>(&m_Engine) &&
                       m_Engine.IsCurrent(EngineMessageSerial(message.m_lParam)) &&
                       m_nTask != TASK_NONE) {
                // A result posted before a stop may still be in the queue. Its old serial rejects
                // it even when a newer search has already set m_nTask.
                OnResult(EngineMessageValue(message.m_lParam));
            }
        }
        // "set depth 5" finishes at once and the next line follows; "go" sets m_nTask and holds
        // the rest back until its result.
        while (m_nTask == TASK_NONE && !m_Pending.empty()) {
            const std::string line = std::move(m_Pending.front());
            m_Pending.pop_front();
            Execute(line);
        }
    }
    reader.join();
}

void CNBoardSession::Send(const std::string& line) {
    m_Out << line << '\n' << std::flush;
}

void CNBoardSession::Complain(const std::string& text) {
    m_Err << "nboard: " << text << '\n' << std::flush;
}

void CNBoardSession::Arrive(const std::string& text) {
    std::string line = text;
    // getline removes just the LF of a CR LF ending; the CR would otherwise be echoed in replies
    // such as pong.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const std::string first = FirstWord(line);
    // The GUI is about to change the position: the running search is void.
    if (m_nTask != TASK_NONE &&
        (first == "ping" || (first == "set" && FirstWord(After(line, 1)) == "game")))
        StopSearch();
    // The interrupting line is queued too, behind those that came earlier, so the order of
    // commands is kept.
    m_Pending.push_back(line);
}

void CNBoardSession::Execute(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command.empty())
        return;
    if (command == "nboard") {
        int version = 0;
        if (!(words >> version) || version != 2)
            Complain("this engine speaks version 2 of the protocol, not '" + After(line, 1) + "'");
        // Sent even after a version complaint.
        Send("set myname Pelmora");
    } else if (command == "set") {
        std::string what;
        words >> what;
        int number = 0;
        if (what == "game") {
            SetGame(After(line, 2));
        } else if (what == "depth" || what == "contempt") {
            // The number for contempt is checked and then dropped; depth applies to searches
            // started later.
            if (!(words >> number))
                Complain("set " + what + " needs a number, not '" + After(line, 2) + "'");
            else if (what == "depth")
                m_nLevel = LevelOfDepth(number);
        } else {
            Complain("unknown setting '" + what + "'");
        }
    } else if (command == "move") {
        PlayMove(After(line, 1));
    } else if (command == "go") {
        Go();
    } else if (command == "hint") {
        int count = 0;
        if (!(words >> count) || count < 1)
            Complain("hint needs a number of moves, not '" + After(line, 1) + "'");
        else
            Hint(count);
    } else if (command == "ping") {
        Send("pong " + After(line, 1));
    } else if (command == "learn") {
        Send("learned");
    } else if (command == "analyze") {
        Analyze();
    } else {
        Complain("unknown command '" + command + "'");
    }
}

// The end mark 0xFF in the first slot empties the move line. m_nLevel survives a new game.
void CNBoardSession::Reset() {
    m_History.clear();
    m_Board.Init();
    m_nTurn = BLACK;
    m_cMoveLine[0] = 0xFF;
}

// Does not test the move: PlayMove checks legality first, SetGame relies on the reader. A pass
// enters the history and hands over the turn but leaves no trace in m_cMoveLine.
void CNBoardSession::Play(int move) {
    if (move != kPass) {
        m_Board.Put(move, m_nTurn);
        // For the first disc n is 1: the move goes to slot 0, the end mark to slot 1.
        const int n = m_Board.m_nMoveNo - 1; // squares in the line, this one included
        m_cMoveLine[n - 1] = static_cast<uint8_t>(move);
        m_cMoveLine[n] = 0xFF;
    }
    m_History.push_back(move);
    m_nTurn = Opponent(m_nTurn);
}

void CNBoardSession::SetGame(const std::string& ggf) {
    CRecordReader reader;
    // Tested before Reset, so an unreadable record leaves the current game as it was.
    if (!reader.Read(ggf)) {
        Complain("set game: " + reader.GetErrorText());
        return;
    }
    // The reader leaves passes out; the GUI counts them as moves.
    Reset();
    for (const CRecordReader::Move& move : reader.GetMoves()) {
        // If black has just moved and the next recorded move is black's again, m_nTurn is white
        // and a pass goes in between.
        if (move.m_nColour != m_nTurn)
            Play(kPass);
        Play(move.m_nSquare);
    }
    // A trailing pass has no later move to reveal it, so the reader's turn is compared with
    // m_nTurn. A pass that is merely due is not entered, and a finished game gets none.
    const bool over = m_Board.LegalMask(BLACK) == 0 && m_Board.LegalMask(WHITE) == 0;
    const int turn = reader.IsPassDue() ? Opponent(reader.GetTurn()) : reader.GetTurn();
    if (!over && turn != m_nTurn)
        Play(kPass); // written at the end of the game
}

void CNBoardSession::PlayMove(const std::string& text) {
    // "F5/1.50/2" is cut to "F5"; without a slash the whole text stays.
    std::string move = text.substr(0, text.find('/'));
    while (!move.empty() && (move.back() == ' ' || move.back() == '\t'))
        move.pop_back();
    if (move == "PA" || move == "pa") {
        if (m_Board.LegalMask(m_nTurn) != 0 || m_Board.LegalMask(Opponent(m_nTurn)) == 0)
            Complain("move " + move + ": no pass here, " +
                     (m_Board.LegalMask(m_nTurn) != 0 ? "the side to move has a move"
                                                      : "the game is over"));
        else
            Play(kPass);
        return;
    }
    const int square = move.size() == 2 ? ParseSquare(move.c_str()) : -1;
    if (square < 0)
        Complain("move: '" + move + "' is not a move");
    else if (m_Board.FlipMask(square, m_nTurn) == 0)
        Complain("move " + move + ": not a legal move for " +
                 (m_nTurn == BLACK ? "black" : "white"));
    else
        Play(square);
}

// Answers with a move but does not play it: board and history wait for a "move" line.
void CNBoardSession::Go() {
    if (m_Board.LegalMask(m_nTurn) == 0) {
        if (m_Board.LegalMask(Opponent(m_nTurn)) == 0)
            Complain("go: the game is over");
        else
            Send("=== PA");
        return;
    }
    m_nTask = TASK_GO;
    m_nSearchColour = m_nTurn;
    Start(m_Board, m_nTurn, m_cMoveLine, false);
}

// Returns false with nothing sent when the book cannot help, and Hint then goes on to a search.
bool CNBoardSession::HintFromBook(int count) {
    if (m_cMoveLine[0] == 0xFF)
        return false; // the book's root is a first move
    const CBookCell* cell = m_Engine.m_Book.Find(m_cMoveLine);
    if (cell == nullptr)
        return false;
    struct SBookMove {
        int m_nValue, m_nGames, m_nSquare;
    };
    std::vector<SBookMove> moves;
    // Book moves are stored in one orientation, so each is mapped to the board by the symmetry of
    // the game's first move before its legality is tested.
    const int type = CBook::GetSymmetry(m_cMoveLine[0]);
    for (int i = 0; i < cell->m_nChild; i++) {
        const CBookCell* child = cell->m_ppChild[i];
        const int square = CBook::Transform(type, child->m_nMove);
        if (square < 0 || square >= 64 || m_Board.FlipMask(square, m_nTurn) == 0)
            continue;
        // The engine's value of a book move: the mean result of its lines, in discs.
        const int value = child->m_nDiscs;
        // Book values count for black: 4 stays 4 with black to move and becomes -4 for white.
        moves.push_back({m_nTurn == BLACK ? value : -value, CBook::CountLine(child), square});
    }
    if (moves.empty())
        return false;
    std::stable_sort(moves.begin(), moves.end(), [](const SBookMove& a, const SBookMove& b) {
        return a.m_nValue > b.m_nValue;
    });
    for (int i = 0; i < count && i < static_cast<int>(moves.size()); i++)
        Send("book " + MoveText(moves[i].m_nSquare) + " " + std::to_string(moves[i].m_nValue) +
             " " + std::to_string(moves[i].m_nGames) + " 0");
    Send("status");
    return true;
}

void CNBoardSession::Hint(int count) {
    if (HintFromBook(count))
        return;
    // Forced moves are followed first, so the search begins where there is a choice. OnResult
    // later puts m_ForcedMoves in front of the move found.
    const CForcedLine line(m_Board, m_nTurn);
    m_ForcedMoves = line.m_Moves;
    // The final disc difference is known without a search. If the game was already over there are
    // no moves to show, and status goes out alone.
    if (line.m_bOver) {
        if (!m_ForcedMoves.empty()) {
            std::string pv;
            for (int move : m_ForcedMoves)
                pv += (pv.empty() ? "" : "-") + MoveText(move);
            Send("search " + pv + " " + std::to_string(line.ForStart(line.FinalDiff())) +
                 " 0 100%");
        }
        Send("status");
        return;
    }
    m_nHintCount = count;
    m_nTask = TASK_HINT;
    m_nSearchColour = line.m_nColour;
    // The line object is gone when the result arrives, so the sign that turns a value at its end
    // into one for the starting side is kept.
    m_nSign = line.ForStart(1);
    // With no choice at the root only the best move after the forced line counts.
    Start(line.m_Board, line.m_nColour, nullptr, m_ForcedMoves.empty());
}

// Entry i is the position after i moves, passes included: three moves give entries 0 to 3. m_Known
// is emptied because the level may have changed since the last analysis.
void CNBoardSession::Analyze() {
    m_Analysis.clear();
    m_Known.clear();
    SPosition position;
    position.m_Board.Init();
    position.m_nColour = BLACK;
    m_Analysis.push_back(position);
    for (int move : m_History) {
        if (move != kPass)
            position.m_Board.Put(move, position.m_nColour);
        position.m_nColour = Opponent(position.m_nColour);
        m_Analysis.push_back(position);
    }
    m_nAnalysisAt = static_cast<int>(m_Analysis.size()) - 1;
    m_nTask = TASK_ANALYZE;
    NextAnalysis();
}

// Works from the last position back to the first. Values that need no search are sent within the
// loop; otherwise it starts one and returns, and OnResult calls it again for the next index.
void CNBoardSession::NextAnalysis() {
    for (; m_nAnalysisAt >= 0; m_nAnalysisAt--) {
        const SPosition& position = m_Analysis[static_cast<size_t>(m_nAnalysisAt)];
        const CForcedLine line(position.m_Board, position.m_nColour);
        int value = 0;
        if (line.m_bOver) {
            value = line.FinalDiff();
        } else {
            // Positions along one forced line share its end, so a single search serves them. The
            // stored value is for the side to move there; ForStart converts it for each position.
            const auto known = m_Known.find(Key(line.m_Board, line.m_nColour));
            if (known == m_Known.end()) {
                m_strSearchKey = Key(line.m_Board, line.m_nColour);
                m_nSearchColour = line.m_nColour;
                m_nSign = line.ForStart(1);
                Start(line.m_Board, line.m_nColour, nullptr, false);
                return;
            }
            value = known->second;
        }
        Send("analysis " + std::to_string(m_nAnalysisAt) + " " +
             std::to_string(line.ForStart(value)));
    }
    Send("status");
    m_nTask = TASK_NONE;
}

void CNBoardSession::OnResult(int square) {
    const ETask task = m_nTask;
    m_nTask = TASK_NONE;
    if (task == TASK_GO) {
        const int value = m_Engine.m_nResult;
        // An only move has no evaluation, and its field stays empty, as in "=== F5//0.01".
        const std::string eval =
            value == EVAL_ONLY_MOVE ? "" : std::to_string(Discs(value, m_nSearchColour));
        char seconds[32];
        std::snprintf(seconds, sizeof(seconds), "%.2f", m_Watch.GetSeconds());
        SendNodeStats();
        Send("=== " + MoveText(square) + "/" + eval + "/" + seconds);
    } else if (task == TASK_HINT) {
        std::vector<std::pair<int, std::string>> lines; // value for the side to move, PV
        // After a forced line there is one result whatever the count, e.g. "F5-PA-D6".
        if (!m_ForcedMoves.empty()) {
            std::string pv;
            for (int move : m_ForcedMoves)
                pv += MoveText(move) + "-";
            lines.emplace_back(m_nSign * Discs(m_Engine.m_nResult, m_nSearchColour),
                               pv + MoveText(square));
        } else {
            for (int s = 0; s < 64; s++) {
                const int value = m_Engine.m_nMoveEval[s];
                if (!IsMarker(value) && m_Board.FlipMask(s, m_nTurn) != 0)
                    lines.emplace_back(Discs(value, m_nSearchColour), MoveText(s));
            }
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < m_nHintCount && i < static_cast<int>(lines.size()); i++)
            Send("search " + lines[i].second + " " + std::to_string(lines[i].first) + " 0 " +
                 DepthText());
        SendNodeStats();
        Send("status");
    } else if (task == TASK_ANALYZE) {
        const int value = Discs(m_Engine.m_nResult, m_nSearchColour);
        m_Known[m_strSearchKey] = value;
        Send("analysis " + std::to_string(m_nAnalysisAt) + " " + std::to_string(m_nSign * value));
        m_nAnalysisAt--;
        // NextAnalysis clears the task at the end but does not set it. Without this, Run would
        // execute pending lines during the next search.
        m_nTask = TASK_ANALYZE;
        NextAnalysis();
    }
}

// The caller sets m_nTask and m_nSearchColour beforehand. Passing a move line turns the book mode
// on, as Go does; hints and analysis pass null and search without it.
void CNBoardSession::Start(const CRevBoard& board, int colour, const uint8_t* moveLine,
                           bool allMoves) {
    m_Engine.m_hWnd = &m_Queue;
    CRevBoard copy;
    copy.Copy(board);
    SEngineRequest request;
    request.m_pBoard = &copy;
    request.m_nColor = colour;
    request.m_pMoveLine = moveLine;
    request.m_nLevel = m_nLevel;
    request.m_nBookMode = moveLine != nullptr ? 1 : 0;
    request.m_bAllMoves = allMoves;
    m_Watch.Restart();
    m_Engine.Start(request);
}

// The abandoned command gets no reply, not even status.
void CNBoardSession::StopSearch() {
    m_Engine.Stop();
    m_nTask = TASK_NONE;
}

std::string CNBoardSession::DepthText() const {
    if (m_Engine.m_bExact)
        return "100%";
    if (m_Engine.IsWinLossMode())
        return "100%W";
    return std::to_string(m_Engine.m_nDepth);
}

// Engine values count for black and are negated for white. In win/loss mode just the sign is left:
// a positive value gives 1 for black and -1 for white.
int CNBoardSession::Discs(int value, int colour) const {
    const int discs =
        m_Engine.IsWinLossMode() ? (value > 0) - (value < 0) : CValueText::Discs(value);
    return colour == BLACK ? discs : -discs;
}

void CNBoardSession::SendNodeStats() {
    char text[80];
    std::snprintf(
        text, sizeof(text), "nodestats %lld %.2f",
        static_cast<long long>(m_Engine.m_nLeaf + m_Engine.m_nTempLeaf + m_Engine.m_nNode),
        m_Watch.GetSeconds());
    Send(text);
}
