// pelmora-cli replay RECORD: plays a game record from the starting position
// and prints the board, the disc counts and who is to move. The record is
// read as a paste is ("F5d6C3", "1. f5 d6 2. c3", a GGF game); several
// arguments are one record with blanks between them, and "-" reads it from
// standard input.
#include <cstdio>
#include <iostream>
#include <iterator>

#include "app/cli/CliCommand.h"
#include "records/PelmoraDoc.h"

static int RunReplay(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: pelmora-cli replay RECORD   (e.g. F5d6C3, \"f5 d6 c3\", - for "
                             "standard input)\n");
        return 2;
    }
    std::string record;
    if (args.size() == 1 && args[0] == "-") {
        record.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        for (const std::string& arg : args)
            record += (record.empty() ? "" : " ") + arg;
    }
    CPelmoraDoc doc;
    if (!doc.PasteRecord(record))
        return 1; // the message went to standard error

    const CRevBoard& b = doc.m_Board;
    std::printf("  a b c d e f g h\n");
    for (int row = 0; row < 8; row++) {
        std::printf("%d", row + 1);
        for (int col = 0; col < 8; col++) {
            int c = b.m_cCell[row * 8 + col];
            std::printf(" %c", c == BLACK ? 'X' : c == WHITE ? 'O' : '.');
        }
        std::printf("\n");
    }
    std::printf("black (X) %d, white (O) %d, moves %d\n", b.m_nBlack, b.m_nWhite, b.m_nMoveNo - 1);
    CRevBoard probe = b;
    if (b.m_nMoveNo > 60 || (!probe.HasMove(BLACK) && !probe.HasMove(WHITE))) {
        if (b.m_nBlack > b.m_nWhite)
            std::printf("game over: black wins by %d\n", b.m_nBlack - b.m_nWhite);
        else if (b.m_nWhite > b.m_nBlack)
            std::printf("game over: white wins by %d\n", b.m_nWhite - b.m_nBlack);
        else
            std::printf("game over: draw\n");
    } else {
        std::printf("%s to move\n", doc.m_nTurn == BLACK ? "black" : "white");
    }
    std::printf("record %s\n", doc.GetRecordText().c_str());
    return 0;
}

static CCliCommand g_Replay("replay",
                            "replay RECORD   (a record such as F5d6C3, \"1. f5 d6 2. c3\" or a GGF "
                            "game; - reads standard input)",
                            RunReplay);
