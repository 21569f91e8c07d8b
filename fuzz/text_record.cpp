// Records pasted from the clipboard ("F5d6C3...", "1. f5 d6", GGF games),
// read by CRecordReader. Text the reader refuses is refused by the paste and
// leaves the game as it was, with a reason that names something; a record
// that pastes copies back to text that pastes as the same game.
#include "FuzzSupport.h"
#include "records/PelmoraDoc.h"
#include "records/RecordReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    static const CPelmoraDoc base = fuzz_support::GameAfterF5();
    static const std::vector<uint8_t> before = base.SaveToBytes();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CRecordReader reader;
    const bool read = reader.Read(text);
    if (read ? reader.GetMoves().size() > 60 : reader.GetErrorText().empty())
        std::abort();
    CPelmoraDoc doc = base;
    if (!doc.PasteRecord(text)) {
        if (read || doc.SaveToBytes() != before)
            std::abort();
        return 0;
    }
    if (!read)
        std::abort();
    const std::string copied = doc.GetRecordText();
    CPelmoraDoc again = base;
    if (!again.PasteRecord(copied) || again.SaveToBytes() != doc.SaveToBytes())
        std::abort();
    return 0;
}
