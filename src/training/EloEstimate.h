// CEloEstimate: what a match result says about the strength of player A
// against player B. From the wins, draws and losses of A it works out A's
// score fraction, the rating difference that fraction implies under the
// logistic model (a difference of D points gives the stronger side an
// expected score of 1 / (1 + 10^(-D / 400))), and a 95% confidence interval
// for that difference.
//
// The interval comes from the variance of the per-game scores (1 win, 0.5
// draw, 0 loss): the score fraction is taken as normally distributed with
// standard error sqrt(variance / games), its bounds at 1.96 standard errors
// are turned into ratings, and the error bar is half the width of that
// rating interval.
//
// A score of 0% or 100% implies an infinite difference. Such a score is
// clamped as if half a game had gone the other way (1/(2n) or 1 - 1/(2n)),
// the variance then taken as that of a single win-or-loss game at the clamped
// score, and m_bClamped is set so that the caller can say so. The interval
// bounds are kept a quarter game from 0 and 1. Every figure is
// from A's side: positive means A is the stronger.
#pragma once

class CEloEstimate {
  public:
    CEloEstimate(int wins, int draws, int losses);

    // Rating difference for a score fraction strictly between 0 and 1.
    static double EloOfScore(double score);
    // Expected score fraction of the side that is elo points stronger.
    static double ScoreOfElo(double elo);

    int m_nGames;
    int m_nWins;
    int m_nDraws;
    int m_nLosses;
    double m_dScore;    // (wins + draws / 2) / games, 0 ... 1, as played
    double m_dVariance; // per-game score variance used for the interval
    double m_dElo;      // rating difference, from the clamped score when m_bClamped
    double m_dLow;      // 95% interval of the rating difference
    double m_dHigh;
    double m_dMargin; // (m_dHigh - m_dLow) / 2
    bool m_bClamped;  // the score was 0% or 100% and was clamped
};
