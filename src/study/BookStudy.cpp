/*
 * Drives book and evaluation study: replays written games into m_perf, loads and saves the book
 * held by the engine, times the board routines, and turns engine reports into status text for an
 * optional view. Engine messages enter through OnEngineMessage, which drops stale ones, and then
 * reach OnProgress or OnResult, which act only while m_bRunning is set. Replay rebuilds the board,
 * side to move, move numbers, movers and the boards before each move. RegisterGame, MakeTextRecord
 * and BuildMoveLine work from that shared state, so they describe whichever game was put there
 * last.
 */
#include "study/BookStudy.h"

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/PerfCounter.h"
#include "platform/ProgramDir.h"
#include "study/StudyView.h"

namespace {

constexpr int kLineBytes = 2048; // record lines are read up to 2,047 bytes
constexpr int kBenchRounds = 1000001;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 511 bytes is cut off, so only short status lines should go through here.
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

CBookStudy::CBookStudy(IStudyView* view, IMessageTarget* target)
    : m_nTestCount(50), m_bRunning(0), m_nColor(BLACK), m_nLevel(7), m_bRandom(1), m_nGame(0),
      m_strRecordFile(GetProgramDir() + "record.txt"), m_nRunMode(RUN_IDLE),
      m_strEndPatFile("m_end_pat.txt"), m_strEndResultFile("m_end_result.csv"),
      m_strMidPatFile("m_mid_pat.txt"), m_strMidResultFile("m_mid_result.csv"),
      m_pTestFile(nullptr), m_nTestNo(0), m_nLearnLevel(0), m_pView(view), m_pTarget(target) {
    m_perf.Load();
    m_board.Init();
    for (CRevBoard& board : m_BoardBefore)
        board.Init();
    std::memset(m_cMoveNo, 0, sizeof m_cMoveNo);
    std::memset(m_cMover, 0, sizeof m_cMover);
    // 0xFF is the end mark of a move line, so the line starts out empty.
    std::memset(m_cMoveLine, 0xFF, sizeof m_cMoveLine);
    m_nTime[0] = m_nTime[1] = 0;
    m_timeStart.Restart();
    m_timeMove.Restart();
    UpdateBookLine();
    UpdateHashLine();
}

CBookStudy::~CBookStudy() {
    m_engine.Stop();
    CloseTestFile();
}

void CBookStudy::Show() {
    if (m_pView != nullptr)
        m_pView->ShowMembers(*this);
}

void CBookStudy::OnInitDialog() {
    if (m_pView != nullptr)
        m_pView->EnableControls(false);
    Show();
}

// Clearing m_bRunning makes OnProgress and OnResult ignore a report that still arrives after the
// engine has stopped.
void CBookStudy::OnClose() {
    m_engine.Stop();
    m_bRunning = 0;
    CloseTestFile();
}

// ---- engine reports ----

void CBookStudy::OnEngineMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    // wParam carries the address of the sending engine, lParam a serial packed with the value. A
    // message can wait in the queue while its search is stopped or replaced, so both the sender
    // and the serial must match before the value is used.
    if (wParam != reinterpret_cast<intptr_t>(&m_engine) ||
        !m_engine.IsCurrent(EngineMessageSerial(lParam)))
        return;
    if (message == WM_ENGINE_PROGRESS)
        OnProgress(EngineMessageValue(lParam));
    else if (message == WM_ENGINE_RESULT)
        OnResult(EngineMessageValue(lParam));
}

void CBookStudy::OnProgress(int percent) {
    if (!m_bRunning)
        return;
    // The search (as the engine published it with the report), the
    // game count and the time since the start.
    const SEngineReport report = m_engine.GetReport();
    m_strProgress =
        Format("%s番 %02d手目(%3d%%) 最善手:%2d 評価:%4d 階層:%2d 探索位置:%2d",
               m_nColor == BLACK ? "●" : "○", m_board.m_nMoveNo, percent, report.m_nCurBest,
               report.m_nCurValue, report.m_nCurDepth, report.m_nCurMove);
    m_strGame = Format("%d", m_nGame);
    // Whole seconds are split by integer division: 3725 gives 1, 62 % 60 = 2 and 5, shown as
    // 1:02:05.
    const int seconds = static_cast<int>(m_timeStart.GetSeconds());
    m_strTime = Format("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    UpdateHashLine();
    Show();
}

void CBookStudy::OnResult(int square) {
    if (!m_bRunning)
        return;
    // The run mode decides who receives the engine's square; both test modes share one handler. A
    // mode without a case here only brings up the message box.
    switch (m_nRunMode) {
    case RUN_LEARN:
        LearnStep(square);
        break;
    case RUN_END_TEST:
    case RUN_MID_TEST:
        OnTestResult(square);
        break;
    default:
        PmMessageBox("未定義のm_nRunMode", MB_OK);
        break;
    }
}

// ---- commands ----

void CBookStudy::StopRun() {
    m_engine.Stop();
    m_bRunning = 0;
    if (m_pView != nullptr)
        m_pView->EnableControls(false);
    Show();
    CloseTestFile();
}

bool CBookStudy::SaveAll() {
    // Both saves run before either result is tested, so a failed book does not keep m_perf from
    // being saved.
    const bool book = m_engine.m_Book.Save();
    const bool perf = m_perf.Save();
    // Each failure has shown its own message; the closing box only reports success.
    if (!book || !perf)
        return false;
    PmMessageBox("保存終了", MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CBookStudy::WriteTextAll() {
    const bool book = m_engine.m_Book.WriteText();
    const bool perf = m_perf.WriteText();
    if (!book || !perf)
        return false;
    PmMessageBox("出力終了", MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CBookStudy::RegisterBook(const std::string& path) {
    // An empty path: the file dialog was cancelled.
    if (path.empty())
        return false;
    const bool read = m_engine.m_Book.ReadText(path, m_nBookMoves);
    // The status lines are refreshed before the result is tested, so they are up to date after a
    // failed read too.
    UpdateBookLine();
    UpdateHashLine();
    Show();
    if (!read)
        return false;
    PmMessageBox("読み込み・登録終了", MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CBookStudy::RegisterPerf(const std::string& path) {
    if (path.empty())
        return false;
    // The view can refuse here, and then nothing has been opened or registered yet.
    if (m_pView != nullptr && !m_pView->TakeControls(*this))
        return false;
    FILE* file = OpenRegularFile(path);
    if (file == nullptr) {
        PmMessageBoxF(MB_OK, "%sが開けません。", path.c_str());
        return false;
    }
    // Every game line; a line that cannot be replayed is reported and passed over.
    char line[kLineBytes];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#')
            continue;
        // The line still has its line end, which Replay strips. A blank line replays as a game
        // without moves and registers nothing.
        if (ReplayRecord(line))
            RegisterGame(m_board.GetWinner());
        else
            PmMessageBoxF(MB_OK, "[%s]はうまく読みこめませんでした。", Cp932ToUtf8(line).c_str());
    }
    std::fclose(file);
    UpdateBookLine();
    UpdateHashLine();
    Show();
    PmMessageBox("読み込み・登録終了", MB_OK | MB_ICONINFORMATION);
    return true;
}

void CBookStudy::RunBoardBenchmark(double* pPutSeconds, double* pUndoSeconds) {
    // The fixed position; the disc counts are set, not recounted.
    static const char* const kBlack[] = {"f2", "a3", "b3", "f3", "b4",
                                         "d4", "e4", "d5", "f5", "c8"};
    static const char* const kWhite[] = {"e2", "d3", "e3", "c4", "a5", "b5", "c5",
                                         "e5", "b6", "c6", "d6", "e6", "f6", "c7"};
    CRevBoard base;
    base.Init();
    std::memset(base.m_cCell, EMPTY, sizeof base.m_cCell);
    for (const char* square : kBlack)
        base.m_cCell[ParseSquare(square)] = BLACK;
    for (const char* square : kWhite)
        base.m_cCell[ParseSquare(square)] = WHITE;
    base.m_nMoveNo = 17;
    base.m_nBlack = 9;
    base.m_nWhite = 12;
    // The cells were written directly, so the board's bit form has to be brought into line before
    // a move is played.
    base.SyncBits();
    const int c3 = ParseSquare("c3");
    const double frequency = static_cast<double>(QueryPerformanceFrequency());

    // Copy and play.
    CRevBoard board;
    // Adding each result to a volatile keeps the optimizer from dropping the loop as unused work.
    volatile int sink = 0;
    int64_t start = QueryPerformanceCounter();
    for (int i = 0; i < kBenchRounds; i++) {
        board.Copy(base);
        sink = sink + board.Put(c3, BLACK);
    }
    const double putSeconds = static_cast<double>(QueryPerformanceCounter() - start) / frequency;
    PmMessageBoxF(MB_OK, "%f", putSeconds);

    // Play and take back.
    board.Copy(base);
    FlipRecord record;
    // The clock is read again here because the message box above waits for the user, and that wait
    // must not count.
    start = QueryPerformanceCounter();
    for (int i = 0; i < kBenchRounds; i++) {
        const int flipped = board.PutRecorded(record);
        board.UndoRecorded(record, flipped);
    }
    const double undoSeconds = static_cast<double>(QueryPerformanceCounter() - start) / frequency;
    PmMessageBoxF(MB_OK, "%f", undoSeconds);
    (void)sink;

    if (pPutSeconds != nullptr)
        *pPutSeconds = putSeconds;
    if (pUndoSeconds != nullptr)
        *pUndoSeconds = undoSeconds;
}

// ---- replaying and registering ----

bool CBookStudy::Replay(const std::string& text, bool spaceEnds) {
    // Trailing white space off, capitals; the starting position.
    std::string line = text;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    for (char& c : line)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_board.Init();
    m_nColor = BLACK;
    // Without this, squares played in the previous game would turn up in MakeTextRecord and
    // BuildMoveLine. Later entries of m_BoardBefore are not reset, so only those below the current
    // move number belong to this game.
    std::memset(m_cMoveNo, 0, sizeof m_cMoveNo);
    std::memset(m_cMover, 0, sizeof m_cMover);
    m_BoardBefore[0].Init();

    // Pair by pair.
    for (size_t i = 0;; i += 2) {
        if (i == line.size())
            return true;
        if (i + 1 == line.size())
            return false;
        if (spaceEnds && line[i] == ' ')
            return true;
        const char column = line[i];
        const char row = line[i + 1];
        if (column < 'A' || column > 'H' || row < '1' || row > '8')
            return false;
        // Squares run row by row from A1 = 0: F5 gives 4 * 8 + 5 = 37.
        const int square = (row - '1') * 8 + (column - 'A');
        if (!m_board.CanPut(square, m_nColor))
            return false;
        // The number, the mover and the board are stored before Put, since Put changes the board
        // and advances its move number. The game ends once that number passes 60, so k stays
        // within 60.
        const int k = m_board.m_nMoveNo;
        m_cMoveNo[square] = static_cast<uint8_t>(k);
        m_cMover[k] = static_cast<uint8_t>(m_nColor);
        m_BoardBefore[k] = m_board;
        m_board.Put(square, m_nColor);
        m_nColor = Opponent(m_nColor);
        // A side without a legal move passes unwritten, and the turn goes back. If the other side
        // cannot move either, the check below ends the game.
        if (m_board.LegalMask(m_nColor) == 0)
            m_nColor = Opponent(m_nColor);
        if (m_board.m_nMoveNo > 60 || m_board.LegalMask(m_nColor) == 0)
            return true;
    }
}

bool CBookStudy::ReplayRecord(const std::string& line) {
    return Replay(line, true);
}

bool CBookStudy::ReadTestLine(const std::string& line) {
    return Replay(line, false);
}

void CBookStudy::RegisterGame(int winner) {
    const int n = m_board.m_nMoveNo;
    // m_nMoveNo is the number of the next move, so this takes the boards before move 8 up to the
    // last move but one. A full game of 60 moves has n = 61 and registers k = 8 to 59; a game of
    // eight moves or fewer registers nothing.
    for (int k = 8; k < n - 1; k++)
        m_perf.Register(m_BoardBefore[k], winner);
}

std::string CBookStudy::MakeTextRecord() const {
    int square[64];
    // Filling every byte with 0xFF makes each int -1, which marks a move number no square carries.
    std::memset(square, -1, sizeof square);
    for (int s = 0; s < 64; s++) {
        if (m_cMoveNo[s] != 0)
            square[m_cMoveNo[s]] = s;
    }
    std::string text;
    for (int k = 1; k < m_board.m_nMoveNo && k < 64; k++) {
        const int s = square[k];
        if (s < 0)
            break;
        // Capitals are Black's moves and small letters White's: square 37 becomes F5 or f5. Replay
        // ignores the case and takes the colour from the rules.
        text += static_cast<char>((m_cMover[k] == BLACK ? 'A' : 'a') + s % 8);
        text += static_cast<char>('1' + s / 8);
    }
    return text;
}

// Turns the numbers kept by square into squares in playing order, stopping at the first missing
// number. F5 then D6 gives 37, 43, 0xFF and returns 2; the end mark is not counted.
int CBookStudy::BuildMoveLine() {
    int square[64];
    std::memset(square, -1, sizeof square);
    for (int s = 0; s < 64; s++) {
        if (m_cMoveNo[s] != 0)
            square[m_cMoveNo[s]] = s;
    }
    int n = 0;
    for (int k = 1; k < m_board.m_nMoveNo && k < 64 && square[k] >= 0; k++)
        m_cMoveLine[n++] = static_cast<uint8_t>(square[k]);
    m_cMoveLine[n] = 0xFF;
    return n;
}

// ---- the two status lines ----

void CBookStudy::UpdateBookLine() {
    const CBook& book = m_engine.m_Book;
    const int cells = book.CountCell();
    m_strBook = Format("セル数:%d 手数:%d 理論値:%dMB 実際:%dMB セル:%dbyte ", cells,
                       CBook::CountLine(book.m_pRoot),
                       static_cast<int>(static_cast<long long>(cells) * 12 / 1024 / 1024),
                       static_cast<int>(book.GetMemorySize() / 1024 / 1024), 8);
}

void CBookStudy::UpdateHashLine() {
    // The engine's worker fills and clears its table while a run searches:
    // the figures come from its last report.
    const SEngineReport report = m_engine.GetReport();
    m_strHash =
        Format("%d/%d (%3d%%)", report.m_nTableCount, report.m_nTableSize, report.TableFillRate());
}
