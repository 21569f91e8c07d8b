// Game lines registered into the opening book ("BOOK登録"): any text is read
// line by line; lines that replay are added, the others reported.
#include "FuzzSupport.h"
#include "book/Book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    // Small pool blocks: a fresh block for every input costs little, and the
    // pools still hold a million cells, more than any input here makes.
    static CBook* book = new CBook("", "", 4096, 256);
    book->Reset();
    book->ReadText(fuzz_support::MemoryFile(data, size));
    return 0;
}
