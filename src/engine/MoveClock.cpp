#include "engine/MoveClock.h"

#include <algorithm>
#include <cmath>

namespace {

// Growth of an iteration's time over the one before: what is assumed while
// the iterations are too quick to time, and the bounds of what is believed.
constexpr double kDefaultGrowth = 4.0;
constexpr double kMinGrowth = 2.0;
constexpr double kMaxGrowth = 8.0;
// Iterations shorter than this are not timed.
constexpr double kTimeable = 0.002;

// The exact solve of a position from a game with kSolveBase empty squares
// takes about kSolveBaseSeconds on one thread of the machine the figures were
// measured on, each further empty square kSolveGrowth times as long; a
// win/loss solve kWinLossShare of that (means over positions of strong
// games; one in ten takes three or four times the mean).
constexpr int kSolveBase = 20;
constexpr double kSolveBaseSeconds = 0.3;
constexpr double kSolveGrowth = 2.4;
constexpr double kWinLossShare = 0.3;
// A solve begins only when its estimate is at most this share of the
// budget: one cut by the hard limit plays the move of a shallow search.
constexpr double kSolveShare = 1.0;

} // namespace

SMovePlan CMoveClock::Plan(const int* schedule, double used, int moveNo) {
    const int m = std::clamp(moveNo, 0, 61);
    // The move numbers to the horizon and this side's moves among them.
    const int horizon = std::min(m + kHorizon, 61);
    const int moves = std::max(1, (horizon - m + 1) / 2);
    const double left = kAllowance - kReserve - used;
    SMovePlan plan;
    if (left <= 0) {
        plan.m_dBudget = plan.m_dHardLimit = 0;
        return plan;
    }
    double budget = (schedule[horizon] - used) / moves;
    // Never more than half of what is left; at least a little search.
    budget = std::clamp(budget, std::min(0.05, left / 2), left / 2);
    const double scheduled = schedule[std::min(m + 1, 63)] - used;
    plan.m_dBudget = budget;
    plan.m_dHardLimit = std::min(left, std::max(scheduled, kHardShare * budget));
    return plan;
}

SMovePlan CMoveClock::PlanFixed(double seconds) {
    SMovePlan plan;
    plan.m_dBudget = std::max(seconds, 0.0);
    plan.m_dHardLimit = kHardShare * plan.m_dBudget;
    return plan;
}

double CMoveClock::Growth(double last, double before) {
    if (last < kTimeable || before < kTimeable)
        return kDefaultGrowth;
    return std::clamp(last / before, kMinGrowth, kMaxGrowth);
}

CMoveClock::ENext CMoveClock::NextIteration(double elapsed, double last, double before,
                                            double budget) {
    const double growth = Growth(last, before);
    const double next = std::max(last, kTimeable) * growth;
    if (elapsed + next > kOverrun * budget)
        return ENext::Stop;
    if (elapsed + next + next * growth > kOverrun * budget)
        return ENext::SearchLast;
    return ENext::Search;
}

double CMoveClock::SolveSeconds(int empties, bool winLoss, int threads, double speed) {
    double seconds = kSolveBaseSeconds * std::pow(kSolveGrowth, empties - kSolveBase);
    if (winLoss)
        seconds *= kWinLossShare;
    // Measured gains of the split solve: about 1.2 at two threads, 1.5 at three.
    const double gain = 1.0 + 0.25 * (std::clamp(threads, 1, 8) - 1);
    return seconds / gain / std::max(speed, 0.01);
}

bool CMoveClock::SolveFits(int empties, bool winLoss, int threads, double speed, double budget) {
    return SolveSeconds(empties, winLoss, threads, speed) <= kSolveShare * budget;
}
