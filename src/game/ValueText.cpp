/*
 * Turns analysis values into the text a player reads. Solved builds its ending with Move, and Move
 * relies on IsProven and Discs, so overlay and status text show a value alike.
 */
#include "game/ValueText.h"

#include "core/RevBoard.h"
#include "core/Score.h"
#include "engine/RevEngine.h"

#include <cstdlib>

namespace {} // namespace

bool CValueText::IsProven(int value) {
    const int a = std::abs(value);
    return a >= kWinScore && a <= kWinScoreMax;
}

std::string CValueText::Move(int value, bool winLoss) {
    switch (value) {
    case EVAL_UNKNOWN:
    case EVAL_NO_MOVE:
        return "";
    case EVAL_NOT_BETTER:
        return "Cut";
    case EVAL_ONLY_MOVE:
        return "One";
    case EVAL_NOT_IN_BOOK:
        return "Bad";
    default:
        break;
    }
    // A win/loss draw is plain 0, which IsProven rejects, so it is tested separately; other
    // unproven values fall through to the number.
    if (winLoss && (value == 0 || IsProven(value)))
        return value > 0 ? "勝" : value < 0 ? "負" : "引分";
    if (!IsProven(value))
        return std::to_string(value);
    // An exact draw, 60 or -60, gives margin 0 and is shown without a sign.
    const int margin = Discs(value);
    return margin > 0 ? "+" + std::to_string(margin) : std::to_string(margin);
}

int CValueText::Discs(int value) {
    if (!IsProven(value))
        return value;
    return value > 0 ? value - kWinScore : value + kWinScore;
}

std::string CValueText::Solved(bool winLoss, int square, int value) {
    std::string text = winLoss ? "必勝読み" : "完全読み";
    if (square >= 0 && square < 64)
        text += " 最善手:" + SquareName(square);
    if (value == EVAL_ONLY_MOVE || value <= EVAL_NOT_IN_BOOK)
        return text;
    const std::string result = Move(value, winLoss);
    // A draw needs no colour; a margin or a win is black's.
    return text + " " + (value == 0 ? result : "●" + result);
}
