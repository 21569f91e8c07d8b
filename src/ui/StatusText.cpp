/*
 * Builds the status bar's texts from the document and the analysis values passed in, without
 * changing either. The state pane depends on the game state and adds the judgement while a side is
 * to move or thinking; the other panes give the move number with the disc counts, and the clocks.
 */
#include "ui/StatusText.h"

#include "engine/MoveClock.h"
#include "records/PelmoraDoc.h"

#include <algorithm>
#include <cstdio>

namespace {
std::string Format(const char* format, auto... args) {
    // snprintf cuts longer results at 127 bytes; the disc signs and Japanese characters take three
    // bytes each in UTF-8.
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), format, args...);
    return buffer;
}
} // namespace

std::string CStatusText::Judgement(int winner, int advantage) {
    // A proven win outranks the estimate: winner 1 with advantage 2 still gives " (●必勝)".
    if (winner == 1)
        return " (●必勝)";
    if (winner == 2)
        return " (○必勝)";
    if (winner != 0)
        return "";
    switch (advantage) {
    case 0:
        return " (互角)";
    case 1:
        return " (●優勢)";
    case 2:
        return " (○優勢)";
    default:
        return "";
    }
}

std::string CStatusText::StatePane(const CPelmoraDoc& doc, int winner, int advantage, int progress,
                                   bool searching, const std::string& solved) {
    switch (doc.m_nState) {
    case STATE_INPUT:
        return std::string(doc.m_nTurn == BLACK ? "●の入力待ち" : "○の入力待ち") +
               Judgement(winner, advantage);
    case STATE_THINK: {
        const int level = doc.m_nTurn == BLACK ? doc.m_nBlackLevel : doc.m_nWhiteLevel;
        // Black at level 5 and 40 percent gives "●思考中(Lv5)  40% "; the padding to three places
        // keeps the width steady as progress grows.
        return Format("%s思考中(Lv%d) %3d%% ", doc.m_nTurn == BLACK ? "●" : "○", level, progress) +
               Judgement(winner, advantage);
    }
    case STATE_END:
        // The end state can also hold without a finished game; then no winner is named from the
        // disc counts.
        if (!doc.m_bGameOver)
            return "ゲーム終了";
        if (doc.m_nBlack > doc.m_nWhite)
            return Format("●の%d石勝ち!", doc.m_nBlack - doc.m_nWhite);
        if (doc.m_nWhite > doc.m_nBlack)
            return Format("○の%d石勝ち!", doc.m_nWhite - doc.m_nBlack);
        return "引き分け";
    case STATE_STOP:
        // A running analysis comes before the last solved result, which shows only once the search
        // has ended.
        if (searching)
            return Format("停止中 (解析中 %3d%%)", progress);
        if (!solved.empty())
            return solved;
        return "停止中 再開を選択してください";
    default:
        return "";
    }
}

std::string CStatusText::MovePane(const CPelmoraDoc& doc) {
    // At the final position of a finished game blanks replace the move number; at an earlier
    // position it is shown again.
    std::string text = doc.m_bGameOver && doc.m_nCurrent == doc.m_nLast
                           ? std::string("    ")
                           : Format("%d手", doc.m_Board.m_nMoveNo);
    return text + " " + Format("●%02d ○%02d", doc.m_nBlack, doc.m_nWhite);
}

std::string CStatusText::ClockPane(const CPelmoraDoc& doc) {
    auto parts = [](double seconds, int& minutes, int& rest) {
        // Fractions of a second are dropped: 125.9 becomes 125, shown as 2:05.
        const long long whole = static_cast<long long>(seconds);
        minutes = static_cast<int>(whole / 60);
        rest = static_cast<int>(whole % 60);
    };
    // A game against level 11 is played on its fifteen-minute clock: both
    // clocks count down what is left of it.
    const bool blackComputer = doc.m_nMode == MODE_YOU_WHITE || doc.m_nMode == MODE_COMPUTERS;
    const bool whiteComputer = doc.m_nMode == MODE_YOU_BLACK || doc.m_nMode == MODE_COMPUTERS;
    // A level counts only for a colour the computer plays, so an 11 left on the person's side does
    // not start the countdown.
    const bool countDown =
        (blackComputer && doc.m_nBlackLevel == 11) || (whiteComputer && doc.m_nWhiteLevel == 11);
    auto shown = [countDown](double used) {
        // Held at zero, so a side that overruns its allowance shows 0:00 instead of negative
        // figures.
        return countDown ? std::max(0.0, CMoveClock::kAllowance - used) : used;
    };
    int bm, bs, wm, ws;
    parts(shown(doc.m_dBlackTime), bm, bs);
    parts(shown(doc.m_dWhiteTime), wm, ws);
    return Format("●:%d:%02d ○:%d:%02d", bm, bs, wm, ws);
}
