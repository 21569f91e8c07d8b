// How level 11 spends its fifteen minutes: the budget and the hard limit of
// each decision over whole games, when to start the next iteration, when a
// solve fits.
#include <gtest/gtest.h>

#include <string>

#include "engine/MoveClock.h"

namespace {

// The schedule of level 11: seconds a side may have used by each move number.
struct Schedule {
    int s[64];
    Schedule() {
        s[0] = 0;
        for (int i = 1; i < 64; i++)
            s[i] = s[i - 1] + (i <= 10 ? 5 : i <= 41 ? 25 : 4);
    }
};

// One side's game from move number first on: before bookUntil it plays
// instantly (the book), then it spends share x the budget of each move, or
// its hard limit. Answers the seconds used at the end; fails when a decision
// got no time or a plan broke its own rules.
double PlayGame(int first, int bookUntil, double share, bool spendHardLimit, double& smallest) {
    const Schedule schedule;
    double used = 0;
    smallest = 1e9;
    for (int m = first; m <= 60; m += 2) {
        const SMovePlan plan = CMoveClock::Plan(schedule.s, used, m);
        EXPECT_GE(plan.m_dHardLimit, plan.m_dBudget) << "move " << m;
        EXPECT_LE(used + plan.m_dHardLimit, CMoveClock::kAllowance - CMoveClock::kReserve + 1e-9)
            << "move " << m;
        if (m < bookUntil)
            continue;
        smallest = std::min(smallest, plan.m_dBudget);
        used += spendHardLimit ? plan.m_dHardLimit : share * plan.m_dBudget;
    }
    return used;
}

TEST(MoveClockTest, WholeGamesUseTheAllowanceAndNeverOverrunIt) {
    struct Case {
        const char* name;
        int first, bookUntil;
        double share;
        bool hardLimit;
        double atLeast; // seconds the game must use at least
    } cases[] = {
        {"BlackSpendsEachBudget", 1, 0, 1.0, false, 800},
        {"WhiteSpendsEachBudget", 2, 0, 1.0, false, 800},
        {"HalfOfEachBudget", 1, 0, 0.5, false, 700},
        {"BookToMove20ThenHalf", 1, 20, 0.5, false, 700},
        {"EveryMoveToItsHardLimit", 1, 0, 0, true, 850},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double smallest = 0;
        const double used = PlayGame(c.first, c.bookUntil, c.share, c.hardLimit, smallest);
        EXPECT_LE(used, CMoveClock::kAllowance - CMoveClock::kReserve + 1e-9);
        EXPECT_GE(used, c.atLeast);
        if (!c.hardLimit) {
            EXPECT_GT(smallest, 1.0) << "a move with hardly any time";
        }
    }
}

TEST(MoveClockTest, TheBudgetFollowsTheTimeUsed) {
    const Schedule schedule;
    // On schedule at move 25 a move gets about two move numbers' worth.
    const SMovePlan onTime = CMoveClock::Plan(schedule.s, schedule.s[25], 25);
    EXPECT_NEAR(onTime.m_dBudget, 50, 5);
    // Time saved earlier is spread over the next moves; time lost is made up.
    const SMovePlan ahead = CMoveClock::Plan(schedule.s, schedule.s[25] - 120, 25);
    const SMovePlan behind = CMoveClock::Plan(schedule.s, schedule.s[25] + 120, 25);
    EXPECT_NEAR(ahead.m_dBudget - onTime.m_dBudget, 20, 1);
    EXPECT_NEAR(onTime.m_dBudget - behind.m_dBudget, 20, 1);
    // The schedule's own limit is the last resort where it lies beyond the budget.
    const SMovePlan early = CMoveClock::Plan(schedule.s, 0, 25);
    EXPECT_EQ(early.m_dHardLimit, schedule.s[26]);
    // Near the end of the allowance at most half of what is left; none past it.
    const SMovePlan late = CMoveClock::Plan(schedule.s, 850, 58);
    EXPECT_DOUBLE_EQ(late.m_dBudget, 20);
    EXPECT_DOUBLE_EQ(late.m_dHardLimit, 40);
    const SMovePlan over = CMoveClock::Plan(schedule.s, 2000, 50);
    EXPECT_EQ(over.m_dBudget, 0);
    EXPECT_EQ(over.m_dHardLimit, 0);
    // A fixed time per move.
    const SMovePlan fixed = CMoveClock::PlanFixed(4);
    EXPECT_EQ(fixed.m_dBudget, 4);
    EXPECT_EQ(fixed.m_dHardLimit, 4 * CMoveClock::kHardShare);
}

TEST(MoveClockTest, AnIterationStartsOnlyWhenItsEstimateFits) {
    using E = CMoveClock::ENext;
    struct Case {
        const char* name;
        double elapsed, last, before;
        double latestEnd; // where an iteration may be expected to end
        E expected;
    } cases[] = {
        // growth 3: the next ends at 4 s, the one after at 13 s
        {"BothFit", 1, 1, 1.0 / 3, 20, E::Search},
        {"OnlyTheNextFits", 1, 1, 1.0 / 3, 10, E::SearchLast},
        {"TheNextOverruns", 1, 1, 1.0 / 3, 3.9, E::Stop},
        // untimeably quick iterations are assumed to grow fourfold
        {"QuickIterationsGoOn", 0.001, 0.0005, 0.0001, 1, E::Search},
        // wild growth is believed only up to eightfold, slow growth from twofold
        {"GrowthCappedAtEight", 1, 1, 0.01, 20, E::SearchLast},
        {"GrowthAtLeastTwo", 1, 1, 1, 2.9, E::Stop},
    };
    for (const Case& c : cases) {
        const double budget = c.latestEnd / CMoveClock::kOverrun;
        EXPECT_EQ(CMoveClock::NextIteration(c.elapsed, c.last, c.before, budget), c.expected)
            << c.name;
    }
}

TEST(MoveClockTest, SolvesFitByEmptySquaresModeThreadsAndSpeed) {
    // The most empty squares a solve fits in a budget.
    auto deepest = [](bool winLoss, int threads, double speed, double budget) {
        int e = 0;
        while (e < 60 && CMoveClock::SolveFits(e + 1, winLoss, threads, speed, budget))
            e++;
        return e;
    };
    const int exact = deepest(false, 1, 1, 30);
    EXPECT_GE(exact, 22);
    EXPECT_LE(exact, 26);
    EXPECT_GT(deepest(true, 1, 1, 30), exact) << "win/loss is cheaper";
    EXPECT_GE(deepest(false, 8, 1, 30), exact) << "threads help";
    EXPECT_GT(deepest(false, 1, 4, 30), exact) << "a faster machine solves earlier";
    EXPECT_GT(deepest(false, 1, 1, 300), exact);
    EXPECT_LT(deepest(false, 1, 1, 1), exact);
}

} // namespace
