// Record files (*.pmv). Any bytes either load or are refused; a refused file
// leaves the game as it was. A file that loads saves back to bytes that load
// to the same game, its text record pastes back as the same moves, and the
// controller can step through it, resume it and play on in it.
#include "FuzzSupport.h"
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "records/PelmoraDoc.h"

namespace {

class CNoScreen : public IGameScreen {
  public:
    void AnimateFlip(int, const CRevBoard&, std::function<void()> then) override { then(); }
    void DrawStatus() override {}
    void DrawClock() override {}
    void DrawLastMove(bool) override {}
    void RedrawBoardWithoutHints() override {}
    void RedrawAllViews() override {}
    void RebuildBreakdown() override {}
    void ReplaceClockTimer(int) override {}
};

// A game in progress, to be replaced by each input.
const CPelmoraDoc& Base() {
    static const CPelmoraDoc base = [] {
        CPelmoraDoc doc;
        doc.m_strDir = "/nonexistent/"; // the results log of a finished game is not written
        doc.m_nMode = MODE_HUMANS;
        doc.ResetGame();
        for (const char* move : {"f5", "d6", "c3"}) {
            doc.RecordMove(ParseSquare(move), doc.m_nTurn);
            doc.m_nTurn = 3 - doc.m_nTurn;
        }
        return doc;
    }();
    return base;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    static const std::vector<uint8_t> before = Base().SaveToBytes();
    CPelmoraDoc doc = Base();
    if (!doc.LoadFromBytes(std::vector<uint8_t>(data, data + size))) {
        if (doc.SaveToBytes() != before)
            std::abort(); // a refused file changed the game
        return 0;
    }
    const std::vector<uint8_t> saved = doc.SaveToBytes();
    CPelmoraDoc again = Base();
    if (!again.LoadFromBytes(saved) || again.SaveToBytes() != saved)
        std::abort(); // saved, the game no longer loads as itself

    const std::string record = doc.GetRecordText();
    CPelmoraDoc pasted = Base();
    if (!pasted.PasteRecord(record) || pasted.GetRecordText() != record)
        std::abort(); // the copied record pastes back as another game

    CNoScreen screen;
    CGameController controller(doc, screen);
    controller.OnInitialUpdate();
    controller.Navigate(NAV_LAST);
    controller.Navigate(NAV_BACK);
    controller.Resume();
    for (int moves = 0; moves < 3; moves++) {
        int square = 0;
        while (square < 64 && !doc.m_Board.CanPut(square, doc.m_nTurn))
            square++;
        if (!controller.ApplyMove(square))
            break;
    }
    controller.OnClockTick();
    return 0;
}
