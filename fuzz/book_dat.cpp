// The opening book file (book.dat): any bytes load or are refused without
// harm, and a book that loads answers lookups.
#include "FuzzSupport.h"
#include "book/Book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    // Small pool blocks: a fresh block for every input costs little, and the
    // pools still hold a million cells, more than any input here makes.
    static CBook* book = new CBook("", "", 4096, 256);
    book->m_strFile = fuzz_support::MemoryFile(data, size);
    if (book->Load()) {
        const uint8_t line[] = {37, 43, 18, 0xFF}; // f5 d6 c3
        book->CountCell();
        (void)book->Find(line);
    }
    return 0;
}
