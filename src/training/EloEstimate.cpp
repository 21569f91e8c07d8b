#include "training/EloEstimate.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kZ95 = 1.959963984540054;
}

double CEloEstimate::EloOfScore(double score) {
    return -400.0 * std::log10(1.0 / score - 1.0);
}

double CEloEstimate::ScoreOfElo(double elo) {
    return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0));
}

CEloEstimate::CEloEstimate(int wins, int draws, int losses)
    : m_nGames(wins + draws + losses), m_nWins(wins), m_nDraws(draws), m_nLosses(losses),
      m_dScore(0.5), m_dVariance(0), m_dElo(0), m_dLow(0), m_dHigh(0), m_dMargin(0),
      m_bClamped(false) {
    if (m_nGames <= 0)
        return;
    const double n = m_nGames;
    m_dScore = (wins + 0.5 * draws) / n;

    // Per-game variance around the observed score.
    const double s = m_dScore;
    m_dVariance = (wins * (1 - s) * (1 - s) + draws * (0.5 - s) * (0.5 - s) + losses * s * s) / n;

    // Clamp a score of 0% or 100% to half a game from the edge.
    const double edge = 0.5 / n;
    double clamped = s;
    if (s <= 0 || s >= 1) {
        clamped = std::clamp(s, edge, 1 - edge);
        m_dVariance = clamped * (1 - clamped);
        m_bClamped = true;
    }

    // The rating and the bounds of its 95% interval, kept a quarter game
    //    from the edges so that they stay finite.
    m_dElo = EloOfScore(clamped);
    const double error = kZ95 * std::sqrt(m_dVariance / n);
    const double boundEdge = 0.25 / n;
    const double low = std::clamp(clamped - error, boundEdge, 1 - boundEdge);
    const double high = std::clamp(clamped + error, boundEdge, 1 - boundEdge);
    m_dLow = EloOfScore(low);
    m_dHigh = EloOfScore(high);
    m_dMargin = (m_dHigh - m_dLow) / 2;
}
