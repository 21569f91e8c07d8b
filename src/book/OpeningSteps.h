// COpeningSteps: the short series of steps the engine runs at the start of
// every decision, before any search: the no-move and only-move cases, the
// configured first move of the game, the random opening of the study settings
// and the book move. It works on plain copies of the engine's state, so it
// needs no engine object; Think passes its fields in and stores what comes out.
//
// Engine state read (through SOpeningInput): m_pBoard, m_nColor, m_pMoveLine,
// the root moves of ListMoves(moves, m_nColor, -1, -1), m_nBookMode,
// m_nFirstPut, m_bStudy, and the book m_Book.
// Engine state written: m_nMoveEval (all 64 entries, in place), m_nResult and
// m_bBookMove (through SOpeningAnswer, see Decide).
// Random numbers: one NextRandom for the book gate (mode 5 from move 8 on),
// one for a random opening move, one inside CBook::Choose when it picks among
// several children - in that order, exactly as many as the steps need.
#pragma once

#include <cstdint>

class CBook;
class CRevBoard;

struct SOpeningInput {
    const CRevBoard* m_pBoard = nullptr; // position to decide
    int m_nColor = 1;                    // 1 black or 2 white to move
    const uint8_t* m_pMoveLine =
        nullptr;                   // game's moves up to the position, ended by 0xFF; may be null
    const int* m_pMoves = nullptr; // legal moves in ListMoves order
    int m_nMoves = 0;
    int m_nBookMode = 4; // 0 no book, 1 best, 2-4 random small/medium/large, 5 computer vs computer
    int m_nFirstPut = 2; // 0-3: d3, c4, f5, e6 on move number 1
    int m_bStudy = 0;    // study settings: random opening up to move 8, no book
};

struct SOpeningAnswer {
    int m_nMove = -1; // what Think answers, see Decide
    // Value of the chosen move from black's side: the book's m_nDiscs (mean
    // result of its lines, in discs), 0, or -99,999,996.
    int m_nResult = 0;
    int m_bBookMove = 0; // 1 when the move came from the book ("[定石]")
};

class COpeningSteps {
  public:
    static constexpr int kNoMove = -100000000;      // the side to move has no legal move
    static constexpr int kSearch = -1;              // no step decided: run the search
    static constexpr int kNotEvaluated = -99999999; // m_nMoveEval mark at the start of a decision
    static constexpr int kOnlyMove = -99999996;
    static constexpr int kNotInBook = -99999995;

    // Runs the opening steps. pMoveEval (the engine's m_nMoveEval, 64 ints) is
    // first set to kNotEvaluated everywhere, then marked as the steps say.
    // answer.m_nMove is
    //   a square 0-63 (game orientation): Think answers it, with m_nResult =
    //     answer.m_nResult and m_bBookMove = answer.m_bBookMove;
    //   kNoMove: Think answers kNoMove, with m_nResult = answer.m_nResult
    //     (-99,999,996);
    //   kSearch: the search decides; m_nResult is left to it, m_bBookMove = 0,
    //     and the marks in pMoveEval stay (book values and kNotInBook when the
    //     line was found at a leaf).
    // A book move's value in pMoveEval and m_nResult is its cell's m_nDiscs,
    // a value in discs like a search's; the choice goes by the win rates.
    // Book squares that are not legal in the position (a damaged book) are
    // never played: the search decides instead.
    static SOpeningAnswer Decide(const CBook& book, const SOpeningInput& in, int* pMoveEval);
};
