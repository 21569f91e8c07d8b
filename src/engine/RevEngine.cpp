#include "engine/RevEngine.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "eval/RevEval.h"
#include "eval/StageWeight.h"
#include "platform/PerfCounter.h"
#include "platform/ProgramDir.h"

// MeasureSpeed counts the rounds of a 100-byte fill loop, each with one
// stopwatch read, that run in 0.1 s. The level table's speed adjustment and the
// new-game dialog's time estimates were made for a machine on which that figure
// was 20000; a current machine gives a figure some seventy times larger, which
// would push level 11 many plies deeper. The reference is therefore the figure
// of the 2-core machine this program is built and tuned on: nine runs of
// MeasureSpeed in a quiet moment (load average 0.2, -O2 build) gave
// 1,419,000 ... 1,438,000, typically 1,425,000. On that machine level 11 searches
// at its table depth; the new-game dialog's 21000 is scaled by the same factor.
// ENGINE_REF_SPEED and NEW_GAME_SPEED_BASE live in RevEngine.h.

namespace {

// Indexed by level; row 0 is unused.
const LevelEntry kLevelTable[12] = {
    {1, 62, 56}, // unused
    {1, 62, 56}, {2, 62, 54}, {3, 62, 52}, {4, 62, 50}, {5, 62, 48},  {6, 62, 46},
    {7, 62, 45}, {8, 62, 44}, {9, 42, 44}, {9, 40, 42}, {10, 40, 42},
};
const LevelEntry kStudyLevel = {7, 41, 43};

// Nice values for the worker: below normal for games and analyses.
constexpr int kBelowNormalNice = 5;

void LowerThreadPriority(bool idle) {
    if (idle) {
        sched_param param{};
        param.sched_priority = 0;
        if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0)
            return;
    }
    // The nice value of one thread: setpriority on its thread id.
    pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    int now = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::max(now, 0) + kBelowNormalNice);
}

} // namespace

CRevEngine::CRevEngine()
    : m_Book(GetProgramDir() + "data/book.dat", GetProgramDir() + "data/book.txt"), m_nSerial(0),
      m_nRunSerial(0), m_pRunTarget(nullptr) {
    // m_Book, m_Perf, m_Hash (its keys drawn from NextRandom) and m_Stop are
    //    built as members, in that order. 2. m_Watch read the frequency.
    m_Watch.Restart();
    SeedRandom();

    m_nRefSpeed = ENGINE_REF_SPEED;
    m_nSpeed = MeasureSpeed();
    m_nSchedule[0] = 0;
    for (int i = 1; i < 64; i++)
        m_nSchedule[i] = m_nSchedule[i - 1] + (i <= 10 ? 5 : i <= 41 ? 25 : 4);
    m_bBusy = 0;

    // Not set by the construction steps; defined here so that nothing is read
    // unset (the request, the result and the statistics start at their
    // structures' defaults).
    m_bWinLoss = m_bExact = 0;
    m_nDepth = 1;
    m_nAbort = 0;
    m_bTimeControl = 0;
    m_hWnd = nullptr;
    m_nPoll = 0;

    m_Book.Load();
    m_Perf.Load();
    // Only the solver's speed depends on it: no message when it is missing.
    if (m_OrderPerf.LoadFile(GetProgramDir() + "data/order.dat", false))
        m_pOrderPerf = &m_OrderPerf;
    m_Hash.Allocate();
    ApplyWeightFloors();
    PublishReport();
}

CRevEngine::~CRevEngine() {
    Stop();
}

void CRevEngine::JoinWorker() {
    if (m_Thread.joinable())
        m_Thread.join();
}

void CRevEngine::Start(const SEngineRequest& request) {
    if (m_bBusy)
        Stop();
    JoinWorker();

    // The worker decides on a copy: the window may go on using its board (even
    // HasMove writes to it) while the search runs.
    m_Root.Copy(*request.m_pBoard);
    m_Request = request;
    m_Request.m_pBoard = &m_Root;
    // The first report of the search comes before it clears its move values.
    for (int32_t& value : m_nMoveEval)
        value = EVAL_UNKNOWN;

    // A stop requested after the last poll of the search before must not end this one.
    m_Stop.ResetEvent();
    uint32_t serial = m_nSerial.load() + 1;
    if (serial == 0)
        serial = 1;
    m_nRunSerial = serial;
    m_pRunTarget = m_hWnd;
    m_nSerial.store(serial);

    m_bBusy = 1;
    m_Thread = std::thread(&CRevEngine::ThreadProc, this);
}

void CRevEngine::Stop() {
    // The worker sees the event at its next poll. It is set again until the
    // worker has ended, in case a poll took it in a part that went on.
    while (m_bBusy) {
        m_Stop.SetEvent();
        SleepMs(1);
    }
    JoinWorker();
    // Retire the serial: a result already posted by the search is dropped.
    uint32_t serial = m_nSerial.load() + 1;
    m_nSerial.store(serial == 0 ? 1 : serial);
}

void CRevEngine::Reset() {
    Stop();
    m_Request = SEngineRequest();
    m_bBusy = 0;
    m_bBlackWin = m_bWhiteWin = 0;
    m_Hash.Clear();
    PublishReport();
}

void CRevEngine::ThreadProc() {
    LowerThreadPriority(m_Request.m_bStudy != 0);
    const uint32_t serial = m_nRunSerial;
    IMessageTarget* const target = m_pRunTarget;

    m_bBusy = 1;
    m_Watch.Restart();
    int m = Think();
    PublishReport();
    m_pRunTarget = nullptr;
    // From here on the window may start the next search: nothing of the engine
    // but the locals above is touched.
    m_bBusy = 0;
    if (m != EVAL_NO_MOVE && target != nullptr)
        target->PostMessage(WM_ENGINE_RESULT, reinterpret_cast<intptr_t>(this),
                            MakeEngineMessage(serial, m));
}

void CRevEngine::Report(int percent) {
    PublishReport();
    if (m_pRunTarget != nullptr)
        m_pRunTarget->PostMessage(WM_ENGINE_PROGRESS, reinterpret_cast<intptr_t>(this),
                                  MakeEngineMessage(m_nRunSerial, percent));
}

void CRevEngine::PublishReport() {
    std::lock_guard<std::mutex> lock(m_ReportLock);
    static_cast<SEngineStats&>(m_Report) = GetStats();
    m_Report.m_nSerial = m_nRunSerial;
    m_Report.m_bWinLoss = m_bWinLoss;
    m_Report.m_nTableCount = m_Hash.m_nCount;
    m_Report.m_nTableSize = m_Hash.m_nSize;
    for (int s = 0; s < 64; s++)
        m_Report.m_nMoveEval[s] = m_nMoveEval[s];
}

SEngineReport CRevEngine::GetReport() const {
    std::lock_guard<std::mutex> lock(m_ReportLock);
    return m_Report;
}

void CRevEngine::ForgetMoveValues() {
    std::lock_guard<std::mutex> lock(m_ReportLock);
    for (int32_t& value : m_Report.m_nMoveEval)
        value = EVAL_UNKNOWN;
    // The worker's own values too, unless a search runs (it owns them then).
    if (!m_bBusy)
        for (int32_t& value : m_nMoveEval)
            value = EVAL_UNKNOWN;
}

int CRevEngine::MeasureSpeed() {
    CStopWatch watch;
    watch.Restart();
    [[maybe_unused]] volatile uint8_t scratch[100];
    int count = 1;
    for (;;) {
        for (int i = 0; i < 100; i++)
            scratch[i] = static_cast<uint8_t>(i);
        if (watch.GetSeconds() > 0.1)
            return count;
        count++;
    }
}

LevelEntry CRevEngine::GetLevel(int level) {
    return kLevelTable[std::clamp(level, 1, 11)];
}

void CRevEngine::Configure() {
    // The level's depth D, win/loss move number W, exact move number E.
    LevelEntry row = m_Request.m_bStudy ? kStudyLevel : GetLevel(m_Request.m_nLevel);
    int depth = row.m_nDepth;
    int winLoss = row.m_nWinLoss;
    int exact = row.m_nExact;

    // Level 11 on a clock (or a time per move) spends its time by CMoveClock:
    // ConfigureClock. Without one, the speed of this machine against the
    // reference adjusts the table.
    m_bTimeControl = 0;
    const bool timed = m_Request.m_nLevel == 11 && !m_Request.m_bStudy &&
                       (m_Request.m_nTimeUsed >= 0 || m_Request.m_dMoveSeconds > 0);
    if (m_Request.m_nLevel == 11 && !timed) {
        int speed = std::max(m_nSpeed, 1);
        int ref = std::max(m_nRefSpeed, 1);
        int r = speed > ref ? speed / ref : -(ref / speed);
        int h = std::clamp(r / 3, -2, 2);
        depth += h;
        winLoss -= h;
        exact -= h;
    }

    // Solving mode.
    const int m = m_Request.m_pBoard->m_nMoveNo;
    const bool forced = m_Request.m_bForceWinLoss || m_Request.m_bForceExact;
    if (forced) {
        m_bWinLoss = m_Request.m_bForceWinLoss;
        m_bExact = m_Request.m_bForceExact;
    } else {
        m_bWinLoss = m_bExact = 0;
        if (m >= exact)
            m_bExact = 1;
        else if (m >= winLoss)
            m_bWinLoss = 1;
    }

    // The depth of the search.
    m_nDepth = depth;
    if (timed)
        ConfigureClock(forced);

    // Whatever the clock and the speed say, at least one ply is searched.
    if (m_nDepth < 1)
        m_nDepth = 1;
}

void CRevEngine::ConfigureClock(bool forced) {
    m_bTimeControl = 1;
    const int m = std::clamp(m_Request.m_pBoard->m_nMoveNo, 0, 60);
    m_Plan = m_Request.m_dMoveSeconds > 0
                 ? CMoveClock::PlanFixed(m_Request.m_dMoveSeconds / m_Request.m_dClockScale)
                 : CMoveClock::Plan(m_nSchedule, m_Request.m_nTimeUsed, m);
    // The midgame deepens while the budget allows, at most to the end of the game.
    const int empties = 61 - m;
    m_nDepth = std::max(empties, 1);
    if (forced || m_bExact)
        return;
    // A solve as soon as its estimate fits the budget: exact, else win/loss.
    const double speed = static_cast<double>(std::max(m_nSpeed, 1)) / std::max(m_nRefSpeed, 1);
    const double budget = m_Plan.m_dBudget * m_Request.m_dClockScale;
    if (CMoveClock::SolveFits(empties, false, SolveThreads(), speed, budget)) {
        m_bExact = 1;
        m_bWinLoss = 0;
    } else if (CMoveClock::SolveFits(empties, true, SolveThreads(), speed, budget)) {
        m_bWinLoss = 1;
    }
}

double CRevEngine::ClockSeconds() {
    return m_Watch.GetSeconds() / m_Request.m_dClockScale;
}

bool CRevEngine::CheckAbort() {
    uint32_t calls = static_cast<uint32_t>(m_nPoll);
    m_nPoll = static_cast<int32_t>(calls + 1);
    if (calls % 200 == 0 && m_Stop.Lock(0)) {
        m_nAbort = 1;
        return true;
    }
    if (m_bTimeControl) {
        if (ClockSeconds() >= m_Plan.m_dHardLimit) {
            m_bTimeOut = 1;
            m_nAbort = 2;
            return true;
        }
    }
    return false;
}

int CRevEngine::Evaluate(const CRevBoard& board, int s) {
    return CRevEval::Evaluate(m_Perf, board, s, m_bWinLoss != 0, m_bExact != 0,
                              m_Request.m_bRandom != 0);
}

int CRevEngine::EvalPattern(const CRevBoard& board, int s) {
    return CRevEval::EvalPattern(m_Perf, board, s);
}

int CRevEngine::EvalSimple(const CRevBoard& board, int s) {
    return CRevEval::EvalSimple(board, s);
}

int CRevEngine::EvalDetail(const CRevBoard& board, int s, double* terms, int mode) {
    return CRevEval::EvalDetail(m_Perf, board, s, terms, mode);
}
