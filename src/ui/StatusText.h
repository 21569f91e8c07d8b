// CStatusText: the three texts of the status bar, built from the document
// and the view's analysis members - pane 0 the state with the judgement of
// the last analysis, pane 1 the move number and disc counts, pane 2 the two
// clocks (minutes:seconds of thinking time used by each colour).
#pragma once

#include <string>

class CPelmoraDoc;

class CStatusText {
  public:
    // winner: 0 none, 1 black, 2 white proven to win; advantage: 0 even,
    // 1 black, 2 white ahead; progress in percent; searching: an analysis
    // runs while the game is stopped; solved: the result of the last solve,
    // shown while the game is stopped and nothing is searched ("" none).
    static std::string StatePane(const CPelmoraDoc& doc, int winner, int advantage, int progress,
                                 bool searching, const std::string& solved = "");
    static std::string MovePane(const CPelmoraDoc& doc);
    static std::string ClockPane(const CPelmoraDoc& doc);
    // " (●必勝)", " (○優勢)", " (互角)" ... or "" for an unknown advantage.
    static std::string Judgement(int winner, int advantage);
};
