// The one scale of every value the program shows or searches with: black's
// point of view, in units of the final disc margin.
//   static evaluations      -kStaticScoreMax ... kStaticScoreMax
//   proven results          kWinScore + margin (a black win), -kWinScore + margin
//                           (margin < 0, a white win), 0 a draw; +-kWinScore
//                           alone in win/loss mode
//   search windows          within -kFullWindowScore ... kFullWindowScore
#pragma once

constexpr int kStaticScoreMax = 59;
constexpr int kWinScore = 60;
// The largest proven result: kWinScore and a margin of all 64 discs.
constexpr int kWinScoreMax = kWinScore + 64;
constexpr int kFullWindowScore = 125;

// The value of a finished game whose disc difference (black - white) is diff.
constexpr int ProvenScore(int diff) {
    return diff > 0 ? diff + kWinScore : diff < 0 ? diff - kWinScore : 0;
}
