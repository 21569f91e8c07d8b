/*
 * Runs the game as a state machine over the document: a move from a person or from the engine goes
 * through ApplyMove, which records it, passes the turn and lets the screen animate it. What
 * follows runs in the animation's callback and ends in CarryOn, which starts the next search, or
 * in EndGame. Stepping through the record freezes the game in STATE_STOP, and Resume works out the
 * state again from the mode and the side to move. The engine is reached only through virtual
 * hooks, which are empty here.
 */
#include "game/GameController.h"

#include "game/GameScreen.h"
#include "platform/MessageBox.h"
#include "records/PelmoraDoc.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int CLOCK_PERIOD_MS = 1000;

std::string Format(const char* format, int a) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, a);
    return buffer;
}

} // namespace

CGameController::CGameController(CPelmoraDoc& doc, IGameScreen& screen)
    : m_nWinner(0), m_nAdvantage(0), m_bRightDown(0), m_nProgress(0), m_Doc(doc), m_Screen(screen) {
}

// Empty bodies let the controller run without an engine: moves, passes and clocks still work, but
// no search ever answers.
void CGameController::StartThinking(int, int, int, int, int) {}
void CGameController::StopEngine() {}
void CGameController::ResetEngine() {}
void CGameController::ClearWinFlags() {}
void CGameController::ClearMoveValues() {}

void CGameController::StartSearch(int color, bool analysis) {
    // An analysis takes the separate level m_nLevelR, plays no random moves and passes -1 instead
    // of a time used. A search for a move takes the level, random switch and clock of its colour,
    // with the clock cut to whole seconds.
    if (analysis) {
        StartThinking(color, m_Doc.m_nLevelR, 0, -1, m_Doc.m_bNoCut);
        return;
    }
    bool black = color == BLACK;
    int level = black ? m_Doc.m_nBlackLevel : m_Doc.m_nWhiteLevel;
    int random = black ? m_Doc.m_bBlackRandom : m_Doc.m_bWhiteRandom;
    int used = static_cast<int>(black ? m_Doc.m_dBlackTime : m_Doc.m_dWhiteTime);
    StartThinking(color, level, random, used, 0);
}

// clock of the mover   2. record the move   3. next colour, end of board
// pass (perhaps a second one, which ends the game)   5. status, marker,
// watch   6. the next search unless a person moves without the display.
// What follows the flip of the discs (the pass box, the end of the game, the
// marker and the next search) runs when the screen has turned them.
bool CGameController::ApplyMove(int square) {
    CPelmoraDoc& doc = m_Doc;
    // Both the engine's result and a person's input come through here. In any other state the move
    // is refused and nothing has changed.
    if (doc.m_nState != STATE_THINK && doc.m_nState != STATE_INPUT)
        return false;
    // The range and the turn are checked before CanPut is asked, and everything after this point
    // relies on the move being legal.
    if (square < 0 || square >= 64 || (doc.m_nTurn != BLACK && doc.m_nTurn != WHITE) ||
        !doc.m_Board.CanPut(square, doc.m_nTurn))
        return false;

    m_nProgress = 0;
    (doc.m_nTurn == BLACK ? doc.m_dBlackTime : doc.m_dWhiteTime) += m_MoveWatch.GetSeconds();

    // The animation needs the discs as they were, so the board is copied before RecordMove changes
    // it.
    CRevBoard before = doc.m_Board;
    ClearMoveValues();
    m_Screen.DrawLastMove(false);
    doc.RecordMove(square, doc.m_nTurn);
    m_Screen.RebuildBreakdown();

    doc.m_nTurn = Opponent(doc.m_nTurn);
    doc.m_nBlack = doc.m_Board.m_nBlack;
    doc.m_nWhite = doc.m_Board.m_nWhite;

    // Move numbers start at 1, so 61 means that all sixty empty squares are filled. A side without
    // discs ends the game at once, without the pass box.
    if (doc.m_Board.m_nMoveNo > 60 || doc.m_nBlack == 0 || doc.m_nWhite == 0) {
        m_Screen.AnimateFlip(square, before, [this] { EndGame(); });
        return true;
    }

    // With one person and one computer each change of turn also swaps input and thinking. Between
    // two people or two computers the state stays the same.
    const bool youPlay = doc.m_nMode == MODE_YOU_BLACK || doc.m_nMode == MODE_YOU_WHITE;
    if (youPlay)
        doc.m_nState = doc.m_nState == STATE_THINK ? STATE_INPUT : STATE_THINK;

    if (!doc.m_Board.HasMove(doc.m_nTurn)) {
        if (doc.m_nMode != MODE_COMPUTERS) {
            // The pass is told once the discs have turned.
            const std::string text = doc.m_nTurn == BLACK ? "黒" : "白";
            // The callback may run after ApplyMove has returned, so it captures text and youPlay
            // by value. Until it calls PassTurn, m_nTurn is still the side that cannot move.
            m_Screen.AnimateFlip(square, before, [this, text, youPlay] {
                PmMessageBox(text + ":置けるところがないのでパスします",
                             MB_OK | MB_ICONINFORMATION);
                if (!PassTurn(youPlay)) {
                    EndGame();
                    return;
                }
                m_Screen.DrawStatus();
                CarryOn();
            });
            return true;
        }
        // Between two computers a pass is made without a box, so the game does not wait for a
        // click.
        if (!PassTurn(youPlay)) {
            m_Screen.AnimateFlip(square, before, [this] { EndGame(); });
            return true;
        }
    }

    m_Screen.DrawStatus();
    m_Screen.AnimateFlip(square, before, [this] { CarryOn(); });
    return true;
}

// Called only when the side to move has no move, so false means that neither side has one and the
// game is over. The state swaps back with the turn: after black's move against a computer it went
// from input to thinking, and the pass returns it to input.
bool CGameController::PassTurn(bool youPlay) {
    CPelmoraDoc& doc = m_Doc;
    doc.m_nTurn = Opponent(doc.m_nTurn);
    if (youPlay)
        doc.m_nState = doc.m_nState == STATE_THINK ? STATE_INPUT : STATE_THINK;
    return doc.m_Board.HasMove(doc.m_nTurn);
}

void CGameController::CarryOn() {
    CPelmoraDoc& doc = m_Doc;
    m_Screen.DrawLastMove(true);
    m_MoveWatch.Restart();
    // A person is to move and no values are wanted, so there is nothing to search.
    if (doc.m_nState == STATE_INPUT && !doc.m_bShowEval)
        return;
    // While a person is to move the search is only an analysis; otherwise its result is played.
    StartSearch(doc.m_nTurn, doc.m_nState == STATE_INPUT);
}

std::string CGameController::PlayerLabel(int color) const {
    const CPelmoraDoc& doc = m_Doc;
    bool computer;
    switch (doc.m_nMode) {
    case MODE_YOU_BLACK:
        computer = color == WHITE;
        break;
    case MODE_YOU_WHITE:
        computer = color == BLACK;
        break;
    case MODE_HUMANS:
        return "";
    default:
        computer = true;
        break;
    }
    if (!computer)
        return "(あなた)";
    int level = color == BLACK ? doc.m_nBlackLevel : doc.m_nWhiteLevel;
    int random = color == BLACK ? doc.m_bBlackRandom : doc.m_bWhiteRandom;
    // The bracket opened by the format is closed by either ending, giving "(Lv5)" without random
    // play.
    return Format("(Lv%d", level) + (random ? " ﾗﾝﾀﾞﾑ)" : ")");
}

std::string CGameController::FormatLogDate(const std::tm& when) {
    char buffer[80];
    // tm_year counts from 1900 and tm_mon from 0. Nothing is padded, so three minutes and seven
    // seconds past nine reads 9:3:7.
    std::snprintf(buffer, sizeof(buffer), "%d/%d/%d %d:%d:%d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    return buffer;
}

void CGameController::EndGame() {
    CPelmoraDoc& doc = m_Doc;
    // Set before the box is shown, so a clock tick or an engine result handled meanwhile finds the
    // game ended and changes nothing.
    doc.m_nState = STATE_END;
    doc.m_bGameOver = 1;
    m_Screen.DrawStatus();

    std::string result;
    if (doc.m_nBlack > doc.m_nWhite)
        result = Format("●の%d石勝ち!", doc.m_nBlack - doc.m_nWhite);
    else if (doc.m_nWhite > doc.m_nBlack)
        result = Format("○の%d石勝ち!", doc.m_nWhite - doc.m_nBlack);
    else
        result = "引き分け";
    result += Format("\n  ● ： %d ", doc.m_nBlack) + PlayerLabel(BLACK);
    result += Format("\n  ○ ： %d ", doc.m_nWhite) + PlayerLabel(WHITE);
    PmMessageBox(result, MB_OK | MB_ICONINFORMATION);

    // Only games of a person against the computer are logged.
    if (doc.m_nMode != MODE_YOU_BLACK && doc.m_nMode != MODE_YOU_WHITE)
        return;
    bool youBlack = doc.m_nMode == MODE_YOU_BLACK;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The record takes the computer's level but the person's time and margin. A person playing
    // white who ends with 34 discs against 30 is logged as +4.
    int level = youBlack ? doc.m_nWhiteLevel : doc.m_nBlackLevel;
    int seconds = static_cast<int>(youBlack ? doc.m_dBlackTime : doc.m_dWhiteTime);
    int diff = youBlack ? doc.m_nBlack - doc.m_nWhite : doc.m_nWhite - doc.m_nBlack;
    doc.m_Results.AddGame(doc.m_strDir + "rec.txt", PELMORA_VERSION, FormatLogDate(local),
                          youBlack ? "B" : "W", level, seconds, diff, doc.GetRecordText());
}

void CGameController::OnInitialUpdate() {
    CPelmoraDoc& doc = m_Doc;
    m_nAdvantage = m_nWinner = m_bRightDown = m_nProgress = 0;
    // The old search is stopped before the engine is reset and its values are dropped, and only
    // then can a new search start.
    StopEngine();
    ResetEngine();
    ClearMoveValues();
    // A finished game has no move to search.
    if (doc.m_nState != STATE_END && (doc.m_nState == STATE_THINK || doc.m_bShowEval))
        StartSearch(doc.m_nTurn, doc.m_nState == STATE_INPUT && doc.m_bShowEval);
    m_Screen.RebuildBreakdown();
    m_MoveWatch.Restart();
    m_Screen.ReplaceClockTimer(CLOCK_PERIOD_MS);
    m_Screen.RedrawAllViews();
}

void CGameController::Navigate(int kind) {
    // -1 means that no index is given; the kind alone decides the step.
    StopAndStep(kind, -1);
}

void CGameController::NavigateTo(int index) {
    // NAV_STOP has no case of its own in StopAndStep and reaches the default, where the index is
    // used.
    StopAndStep(NAV_STOP, index);
}

void CGameController::StopAndStep(int kind, int index) {
    CPelmoraDoc& doc = m_Doc;
    StopEngine();
    ClearWinFlags();
    ClearMoveValues();
    if (doc.m_nState != STATE_STOP) {
        // The running clock keeps the time used so far, and the position
        // stopped at keeps those clocks for stepping back to it.
        if (doc.m_nState == STATE_THINK || doc.m_nState == STATE_INPUT) {
            (doc.m_nTurn == BLACK ? doc.m_dBlackTime : doc.m_dWhiteTime) +=
                m_MoveWatch.GetSeconds();
            m_MoveWatch.Restart();
        }
        doc.m_nState = STATE_STOP;
        // A position's index is the number of moves played. After 12 moves the move number is 13,
        // so the index is 12 and the side to move is kept in m_cMover[13]. This happens only on
        // entering the stop, so later steps back do not shorten m_nLast.
        doc.m_nLast = doc.m_nCurrent = doc.m_Board.m_nMoveNo - 1;
        doc.m_cMover[doc.m_Board.m_nMoveNo] = static_cast<int8_t>(doc.m_nTurn);
        doc.m_dBlackTimeAt[doc.m_nCurrent] = doc.m_dBlackTime;
        doc.m_dWhiteTimeAt[doc.m_nCurrent] = doc.m_dWhiteTime;
    }
    switch (kind) {
    case NAV_FORWARD:
        if (doc.m_nCurrent < doc.m_nLast)
            doc.m_nCurrent++;
        break;
    case NAV_LAST:
        doc.m_nCurrent = doc.m_nLast;
        break;
    case NAV_BACK:
        if (doc.m_nCurrent > 0)
            doc.m_nCurrent--;
        break;
    case NAV_FIRST:
        doc.m_nCurrent = 0;
        break;
    default:
        // A negative index stops the game where it is, and one past the end is cut to the last
        // position.
        if (index >= 0)
            doc.m_nCurrent = std::min(index, static_cast<int>(doc.m_nLast));
        break;
    }
    doc.m_Board = doc.m_History[doc.m_nCurrent];
    doc.m_dBlackTime = doc.m_dBlackTimeAt[doc.m_nCurrent];
    doc.m_dWhiteTime = doc.m_dWhiteTimeAt[doc.m_nCurrent];
    // Read from the record because passes break the alternation of colours. An entry that is
    // neither colour leaves the turn as it is.
    int mover = doc.m_cMover[doc.m_nCurrent + 1];
    if (mover == BLACK || mover == WHITE)
        doc.m_nTurn = mover;

    // At move number 61 the board is full and there is nothing to search.
    if (doc.m_bShowEval && doc.m_Board.m_nMoveNo != 61)
        StartSearch(doc.m_nTurn, true);
    doc.m_nBlack = doc.m_Board.m_nBlack;
    doc.m_nWhite = doc.m_Board.m_nWhite;
    m_Screen.RebuildBreakdown();
    m_Screen.RedrawAllViews();
}

void CGameController::Resume() {
    CPelmoraDoc& doc = m_Doc;
    switch (doc.m_nMode) {
    case MODE_YOU_BLACK:
        doc.m_nState = doc.m_nTurn == BLACK ? STATE_INPUT : STATE_THINK;
        break;
    case MODE_YOU_WHITE:
        doc.m_nState = doc.m_nTurn == WHITE ? STATE_INPUT : STATE_THINK;
        break;
    case MODE_HUMANS:
        doc.m_nState = STATE_INPUT;
        break;
    default:
        doc.m_nState = STATE_THINK;
        break;
    }
    doc.m_bGameOver = 0;
    // The board's number is that of the next move, so the squares with that number or a later one
    // are taken back. Resumed at move 21, the marks 1-20 stay and 21 onwards become 0.
    for (int s = 0; s < 64; s++)
        if (doc.m_cMoveNo[s] >= doc.m_Board.m_nMoveNo)
            doc.m_cMoveNo[s] = 0;
    // The final position of a game: nobody can move, so the game is over
    // again (it was logged when it ended) instead of waiting for a move.
    if (!doc.m_Board.HasMove(BLACK) && !doc.m_Board.HasMove(WHITE)) {
        doc.m_nState = STATE_END;
        doc.m_bGameOver = 1;
        m_Screen.RedrawBoardWithoutHints();
        m_Screen.DrawStatus();
        return;
    }
    m_Screen.RedrawBoardWithoutHints();
    m_Screen.DrawStatus();
    // The computer's turn always needs a search; on a person's turn one runs only for the display,
    // as an analysis.
    if (doc.m_nState == STATE_THINK || doc.m_bShowEval)
        StartSearch(doc.m_nTurn, doc.m_nState == STATE_INPUT);
    m_MoveWatch.Restart();
}

void CGameController::OnClockTick() {
    CPelmoraDoc& doc = m_Doc;
    if (doc.m_nState != STATE_THINK && doc.m_nState != STATE_INPUT)
        return;
    (doc.m_nTurn == BLACK ? doc.m_dBlackTime : doc.m_dWhiteTime) += m_MoveWatch.GetSeconds();
    // Restarting after each addition counts every interval once. With ticks at 1.0 and 2.0 seconds
    // and a move at 2.4, ApplyMove adds only the last 0.4.
    m_MoveWatch.Restart();
    m_Screen.DrawClock();
}
