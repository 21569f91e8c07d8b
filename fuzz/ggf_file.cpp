// GGF files (CGgfFile::Read) and the games in them opened by the document
// (LoadGgfGame). A refused file has a reason and no games; a game with a
// reason is refused and leaves the game as it was; a game without one opens,
// and saved as GGF and read again it opens as the same game.
#include "FuzzSupport.h"
#include "records/GgfFile.h"
#include "records/PelmoraDoc.h"

#include <cstring>

namespace {

bool SameGame(const CPelmoraDoc& a, const CPelmoraDoc& b) {
    return a.GetRecordText() == b.GetRecordText() && a.m_nMode == b.m_nMode &&
           a.m_nTurn == b.m_nTurn && a.m_nState == b.m_nState &&
           std::memcmp(a.m_cMover, b.m_cMover, sizeof a.m_cMover) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    static const CPelmoraDoc base = fuzz_support::GameAfterF5();
    static const std::vector<uint8_t> before = base.SaveToBytes();
    CGgfFile file;
    if (!file.Read(std::string(reinterpret_cast<const char*>(data), size))) {
        if (file.m_strError.empty() || !file.m_Games.empty())
            std::abort();
        return 0;
    }
    for (const CGgfFile::Game& game : file.m_Games) {
        CPelmoraDoc doc = base;
        const bool opened = doc.LoadGgfGame(game);
        if (opened != game.m_strError.empty() || game.m_Moves.size() > 60)
            std::abort();
        if (!opened) {
            if (doc.SaveToBytes() != before)
                std::abort();
            continue;
        }
        CGgfFile saved;
        saved.m_Games.push_back(doc.GetGgfGame("2026.01.01_00:00:00.UTC"));
        CGgfFile again;
        CPelmoraDoc reopened = base;
        if (!again.Read(saved.Write()) || again.m_Games.size() != 1 ||
            !reopened.LoadGgfGame(again.m_Games[0]) || !SameGame(doc, reopened))
            std::abort();
    }
    return 0;
}
