// The rating difference of a match result: the logistic curve at known score
// fractions, the 95% interval from the per-game variance, and the clamping of
// 0% and 100% scores.
#include <gtest/gtest.h>

#include <cmath>

#include "training/EloEstimate.h"

namespace {

// One match result with the score and rating expected of it. The table test insists that
// m_bClamped stays false, so rows of 0% or 100% don't belong here.
struct SEloRow {
    const char* m_pName;
    int m_nWins, m_nDraws, m_nLosses;
    double m_dScore;
    // For 3-0-1, s = 0.75 gives s / (1 - s) = 3, and 400 log10(3) = 190.85.
    double m_dElo; // 400 log10(s / (1 - s)), worked out by hand
};

class EloEstimateTable : public ::testing::TestWithParam<SEloRow> {};

TEST_P(EloEstimateTable, ScoreAndRating) {
    const SEloRow& row = GetParam();
    const CEloEstimate elo(row.m_nWins, row.m_nDraws, row.m_nLosses);
    EXPECT_EQ(elo.m_nGames, row.m_nWins + row.m_nDraws + row.m_nLosses);
    // A draw counts as half a win: 2-1-1 scores 2.5 of 4 games, 0.625.
    EXPECT_DOUBLE_EQ(elo.m_dScore, row.m_dScore);
    EXPECT_NEAR(elo.m_dElo, row.m_dElo, 0.01);
    EXPECT_FALSE(elo.m_bClamped);
    // The bounds may equal the estimate: in six draws no game differs from the mean score, so the
    // variance is 0.
    EXPECT_LE(elo.m_dLow, elo.m_dElo);
    EXPECT_GE(elo.m_dHigh, elo.m_dElo);
    // ScoreOfElo must invert the rating formula, which ties the two directions of the curve
    // together.
    EXPECT_NEAR(CEloEstimate::ScoreOfElo(elo.m_dElo), row.m_dScore, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(KnownScores, EloEstimateTable,
                         ::testing::Values(SEloRow{"Even", 5, 0, 5, 0.5, 0.0},
                                           SEloRow{"AllDraws", 0, 6, 0, 0.5, 0.0},
                                           SEloRow{"ThreeQuarters", 3, 0, 1, 0.75, 190.85},
                                           SEloRow{"OneQuarter", 1, 0, 3, 0.25, -190.85},
                                           SEloRow{"NinetyPercent", 9, 0, 1, 0.9, 381.70},
                                           SEloRow{"DrawsCountHalf", 2, 1, 1, 0.625, 88.74},
                                           SEloRow{"SixtyFour", 16, 0, 9, 0.64, 99.95}),
                         [](const ::testing::TestParamInfo<SEloRow>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold no spaces or punctuation.
                             return std::string(info.param.m_pName);
                         });

TEST(EloEstimate, IntervalComesFromThePerGameVariance) {
    // 30-0-10: variance 0.75 x 0.25 = 0.1875, standard error sqrt(0.1875 / 40)
    // = 0.068465, so the score lies in 0.75 -+ 0.134188 = 0.615812 ... 0.884188.
    const CEloEstimate elo(30, 0, 10);
    EXPECT_NEAR(elo.m_dVariance, 0.1875, 1e-12);
    // The bounds are ratings, so they are turned back into scores to compare with the hand
    // calculation. The half-width is about 1.96 standard errors.
    EXPECT_NEAR(CEloEstimate::ScoreOfElo(elo.m_dLow), 0.615812, 1e-5);
    EXPECT_NEAR(CEloEstimate::ScoreOfElo(elo.m_dHigh), 0.884188, 1e-5);
    // The margin is half the interval's width, not the distance from the estimate to either bound;
    // those two differ here.
    EXPECT_NEAR(elo.m_dMargin, (elo.m_dHigh - elo.m_dLow) / 2, 1e-9);
    // The logistic curve is steeper away from 50%: the interval is lopsided upwards.
    EXPECT_GT(elo.m_dHigh - elo.m_dElo, elo.m_dElo - elo.m_dLow);
}

TEST(EloEstimate, ErrorBarShrinksWithMoreGames) {
    const CEloEstimate small(6, 2, 2);
    const CEloEstimate medium(24, 8, 8);
    const CEloEstimate large(96, 32, 32);
    // All three results score 70% (7 of 10, 28 of 40, 112 of 160), so only the number of games can
    // change the margin.
    EXPECT_NEAR(small.m_dElo, large.m_dElo, 1e-9);
    EXPECT_GT(small.m_dMargin, medium.m_dMargin);
    EXPECT_GT(medium.m_dMargin, large.m_dMargin);
    // Four times the games, about half the error bar.
    EXPECT_NEAR(medium.m_dMargin / large.m_dMargin, 2.0, 0.1);
}

TEST(EloEstimate, DrawsNarrowTheInterval) {
    const CEloEstimate decisive(10, 0, 10);
    const CEloEstimate drawish(5, 10, 5);
    EXPECT_DOUBLE_EQ(decisive.m_dElo, 0.0);
    EXPECT_DOUBLE_EQ(drawish.m_dElo, 0.0);
    EXPECT_NEAR(decisive.m_dVariance, 0.25, 1e-12);
    // Only the ten decisive games lie 0.5 from the mean: 10 x 0.25 / 20 = 0.125.
    EXPECT_NEAR(drawish.m_dVariance, 0.125, 1e-12);
    EXPECT_LT(drawish.m_dMargin, decisive.m_dMargin);
}

TEST(EloEstimate, AllWinsAndAllLossesAreClamped) {
    // 10-0-0 counts as 9.5 of 10: 400 log10(19) = 511.5.
    const CEloEstimate wins(10, 0, 0);
    EXPECT_TRUE(wins.m_bClamped);
    // The reported score stays the real 100%; only the rating uses the clamped one.
    EXPECT_DOUBLE_EQ(wins.m_dScore, 1.0);
    EXPECT_NEAR(wins.m_dElo, 511.50, 0.01);
    EXPECT_TRUE(std::isfinite(wins.m_dLow) && std::isfinite(wins.m_dHigh));
    // Ten equal results have no spread of their own, yet the error bar must not collapse to zero.
    EXPECT_GT(wins.m_dMargin, 0.0);
    EXPECT_GT(wins.m_dLow, 0.0);
    EXPECT_LE(wins.m_dLow, wins.m_dElo);
    EXPECT_GE(wins.m_dHigh, wins.m_dElo);

    const CEloEstimate losses(0, 0, 10);
    EXPECT_TRUE(losses.m_bClamped);
    // Swapping wins and losses must only flip the rating's sign.
    EXPECT_NEAR(losses.m_dElo, -wins.m_dElo, 1e-9);
    EXPECT_NEAR(losses.m_dMargin, wins.m_dMargin, 1e-9);

    // More straight wins raise the estimate; one game stays finite.
    EXPECT_GT(CEloEstimate(40, 0, 0).m_dElo, wins.m_dElo);
    const CEloEstimate one(1, 0, 0);
    EXPECT_TRUE(one.m_bClamped);
    EXPECT_TRUE(std::isfinite(one.m_dElo) && std::isfinite(one.m_dMargin));
}

TEST(EloEstimate, NoGamesIsEven) {
    const CEloEstimate none(0, 0, 0);
    EXPECT_EQ(none.m_nGames, 0);
    // Without games there is no score to divide out, so the result is defined as 0. The zero
    // margin here doesn't mean certainty.
    EXPECT_DOUBLE_EQ(none.m_dElo, 0.0);
    EXPECT_DOUBLE_EQ(none.m_dMargin, 0.0);
    EXPECT_FALSE(none.m_bClamped);
}

} // namespace
