// Text records pasted from the clipboard ("F5d6C3..."). Text that is not a
// playable record is refused and leaves the game as it was; a record that
// pastes copies back to text that pastes as the same game.
#include "FuzzSupport.h"
#include "records/PelmoraDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    static const CPelmoraDoc base = [] {
        CPelmoraDoc doc;
        doc.m_nMode = MODE_YOU_BLACK;
        doc.ResetGame();
        doc.RecordMove(ParseSquare("f5"), BLACK);
        doc.m_nTurn = WHITE;
        return doc;
    }();
    static const std::vector<uint8_t> before = base.SaveToBytes();
    CPelmoraDoc doc = base;
    if (!doc.PasteRecord(std::string(reinterpret_cast<const char*>(data), size))) {
        if (doc.SaveToBytes() != before)
            std::abort();
        return 0;
    }
    const std::string copied = doc.GetRecordText();
    CPelmoraDoc again = base;
    if (!again.PasteRecord(copied) || again.SaveToBytes() != doc.SaveToBytes())
        std::abort();
    return 0;
}
