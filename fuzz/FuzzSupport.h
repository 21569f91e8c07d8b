// Shared by the fuzz targets: message boxes go nowhere (a reader reports bad
// input with one, which must not print millions of lines), file readers get
// their input through a file in memory, and readers that load a game start
// from the same game in progress.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/MessageBox.h"
#include "records/PelmoraDoc.h"

namespace fuzz_support {

class CSilentMessages : public IMessageHandler {
  public:
    int Show(const std::string&, const std::string&, unsigned type) override {
        return (type & MB_BUTTON_MASK) == MB_YESNO ? IDYES : IDOK;
    }
};

// Installs the silent handler once; call at the top of every input.
inline void Silence() {
    static CSilentMessages silent;
    static bool installed = (SetMessageHandler(&silent), true);
    (void)installed;
}

// A regular file in memory holding the input; its path stays valid for the
// whole run, and each call replaces its contents.
inline std::string MemoryFile(const uint8_t* data, size_t size) {
    static int fd = ::memfd_create("fuzz-input", 0);
    if (fd < 0)
        std::abort();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

// A game against the computer after black's f5, white to move: what a failed
// load must leave as it was.
inline CPelmoraDoc GameAfterF5() {
    CPelmoraDoc doc;
    doc.m_nMode = MODE_YOU_BLACK;
    doc.ResetGame();
    doc.RecordMove(ParseSquare("f5"), BLACK);
    doc.m_nTurn = WHITE;
    return doc;
}

} // namespace fuzz_support
