// CMoveClock: how level 11 spends its fifteen minutes. Pure arithmetic on
// the schedule (seconds a side may have used by each move number), the time
// already used and the measured cost of the search, so that it can be tested
// without an engine.
//
// All times are seconds of the schedule: real seconds in a game, scaled ones
// in a match on a shorter clock (SEngineRequest::m_dClockScale).
//
// A decision gets a budget and a hard limit (Plan):
//   - the budget is what the decision should take on average: what the side
//     may have used a few moves ahead (kHorizon move numbers, or the end of
//     the game) minus what it has used, shared among its moves up to there;
//     it grows when earlier moves were quick (the book, forced moves, the
//     solves) and shrinks when they were slow;
//   - the hard limit is the schedule's own limit (what may have been used by
//     the next move number), or kHardShare budgets where that is later, and
//     never reaches into the last kReserve seconds of the allowance.
// The iterative deepening begins an iteration only when it is expected to
// end (the last iteration's time times the growth seen so far) by kOverrun
// budgets, so that a decision takes about its budget on average, and runs
// it as the last one when the iteration after it would not be begun
// (NextIteration). A solve begins as soon as its estimated time fits the
// budget (SolveFits): exact first, else win/loss.
#pragma once

struct SMovePlan {
    double m_dBudget = 0;    // what the decision should take
    double m_dHardLimit = 0; // where the search is cut whatever it has found
};

class CMoveClock {
  public:
    static constexpr double kAllowance = 900; // the fifteen minutes of a side
    static constexpr double kReserve = 10;    // never spent: the game is not lost on time
    static constexpr int kHorizon = 12;       // move numbers the budget looks ahead
    static constexpr double kOverrun = 2.0;   // an iteration may be expected to end by this
    static constexpr double kHardShare = 3.0; // budgets: the hard limit at the earliest

    // The plan of a decision at move number moveNo (1-60) after used seconds,
    // with schedule[0..63] the seconds allowed by each move number.
    static SMovePlan Plan(const int* schedule, double used, int moveNo);
    // A fixed time per move (the yardstick's): budget seconds, cut at kHardShare times.
    static SMovePlan PlanFixed(double seconds);

    // What the iterative deepening does next, after an iteration that took
    // last seconds (the one before it took before, 0 when there was none),
    // with elapsed seconds of the decision gone.
    enum class ENext { Stop, Search, SearchLast };
    static ENext NextIteration(double elapsed, double last, double before, double budget);
    // Growth of an iteration's time over the one before, as NextIteration
    // estimates it.
    static double Growth(double last, double before);

    // Estimated real seconds of a solve of a position with empties empty
    // squares on threads threads, on a machine of speed speed (1 the machine
    // the figures were measured on).
    static double SolveSeconds(int empties, bool winLoss, int threads, double speed);
    // Whether that solve fits a budget of budget real seconds.
    static bool SolveFits(int empties, bool winLoss, int threads, double speed, double budget);
};
