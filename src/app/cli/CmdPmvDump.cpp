// pelmora-cli pmv-dump FILE: prints every field of a record file and says
// whether the program would open it.
#include <cstdio>
#include <string>

#include "app/cli/CliCommand.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "records/PelmoraDoc.h"
#include "records/RecordFile.h"

namespace {

// The number comes from the file and is printed before Validate has judged it, so the range test
// must come before the array is read; 4 or -1 gives "?".
const char* StateName(int v) {
    static const char* const names[] = {"STATE_THINK", "STATE_INPUT", "STATE_STOP", "STATE_END"};
    return v >= 0 && v < 4 ? names[v] : "?";
}

const char* ModeName(int v) {
    static const char* const names[] = {"MODE_YOU_BLACK", "MODE_YOU_WHITE", "MODE_HUMANS",
                                        "MODE_COMPUTERS"};
    return v >= 0 && v < 4 ? names[v] : "?";
}

// A cell value other than 0, 1 or 2 shows as '?', so that a damaged board can still be printed and
// the bad square seen.
char CellChar(int c) {
    return c == 0 ? '.' : c == 1 ? 'X' : c == 2 ? 'O' : '?';
}

// The first line goes out without the indent, because the caller has already printed a label on
// it; only the rows below are indented. Cells are stored row by row from a1, so index 19 is row 2,
// column 3, which is d3.
void PrintPosition(const char* indent, const CRevBoard& b) {
    std::printf("move number %d, black %d, white %d\n", b.m_nMoveNo, b.m_nBlack, b.m_nWhite);
    for (int row = 0; row < 8; row++) {
        std::printf("%s%d ", indent, row + 1);
        for (int col = 0; col < 8; col++)
            std::putchar(CellChar(b.m_cCell[row * 8 + col]));
        std::putchar('\n');
    }
}

// Expects 64 values and prints eight a line; the last of each eight brings the newline, so the
// table ends its own line.
void PrintTimes(const char* name, const double* t) {
    std::printf("%s:\n", name);
    for (int i = 0; i < 64; i++)
        std::printf("%s%9.2f%s", i % 8 == 0 ? "  " : " ", t[i], i % 8 == 7 ? "\n" : "");
}

// Prints the fields as decoded, with no check of its own, so it needs a successful Decode but not
// a successful Validate. Title and version are held in code page 932 and converted to UTF-8 for
// output.
void Dump(const CRecordFile& f) {
    std::printf("title           \"%s\"\n", Cp932ToUtf8(f.m_strTitle).c_str());
    std::printf("version         \"%s\"\n", Cp932ToUtf8(f.m_strVersion).c_str());
    std::printf("board           ");
    PrintPosition("                ", f.m_Board);
    std::printf("move numbers (by square):\n    a  b  c  d  e  f  g  h\n");
    for (int row = 0; row < 8; row++) {
        std::printf("%d", row + 1);
        for (int col = 0; col < 8; col++)
            std::printf(" %2d", f.m_cMoveNo[row * 8 + col]);
        std::putchar('\n');
    }
    std::printf("movers (by move number 0-63):\n ");
    // Breaks the line before every 16th number; the extra test of k skips the break at 0, where
    // the heading has already started a line.
    for (int k = 0; k < 64; k++)
        std::printf("%s%d", k % 16 == 0 && k ? "\n " : " ", f.m_cMover[k]);
    std::putchar('\n');
    for (int k = 0; k < 64; k++) {
        // m_nLast is itself in use: with 3, entries 0 to 3 are plain and 4 to 63 are marked. The
        // marked ones are printed too, as the file stores all 64.
        std::printf("history %-2d %s", k, k <= f.m_nLast ? "" : "(not in use) ");
        PrintPosition("              ", f.m_History[k]);
    }
    std::printf("current         %d\n", f.m_nCurrent);
    std::printf("last            %d\n", f.m_nLast);
    PrintTimes("black time at (s)", f.m_dBlackTimeAt);
    PrintTimes("white time at (s)", f.m_dWhiteTimeAt);
    std::printf("show eval       %d\n", f.m_bShowEval);
    std::printf("reserved        %d\n", f.m_nReserved);
    std::printf("state           %d %s\n", f.m_nState, StateName(f.m_nState));
    std::printf("game over       %d\n", f.m_bGameOver);
    std::printf("turn            %d %s\n", f.m_nTurn,
                f.m_nTurn == 1   ? "black"
                : f.m_nTurn == 2 ? "white"
                                 : "?");
    std::printf("black discs     %d\n", f.m_nBlack);
    std::printf("white discs     %d\n", f.m_nWhite);
    std::printf("black time      %.3f s\n", f.m_dBlackTime);
    std::printf("white time      %.3f s\n", f.m_dWhiteTime);
    std::printf("mode            %d %s\n", f.m_nMode, ModeName(f.m_nMode));
    std::printf("black level     %d\n", f.m_nBlackLevel);
    std::printf("white level     %d\n", f.m_nWhiteLevel);
    std::printf("black random    %d\n", f.m_bBlackRandom);
    std::printf("white random    %d\n", f.m_bWhiteRandom);
}

} // namespace

static int RunPmvDump(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: pelmora-cli pmv-dump FILE\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // Each failure is told twice: the message box carries the program's general message, and
    // standard error the exact reason.
    if (!CRecordFile::ReadFileBytes(args[0], bytes, error)) {
        PmMessageBoxF(MB_OK, "%sが開けません。", args[0].c_str());
        std::fprintf(stderr, "pmv-dump: %s\n", error.c_str());
        return 1;
    }
    CRecordFile file;
    // When decoding fails nothing is dumped, as the fields may not be filled.
    if (!file.Decode(bytes.data(), bytes.size())) {
        PmMessageBox("予期しないファイル形式です。");
        std::fprintf(stderr, "pmv-dump: %s\n", file.m_strError.c_str());
        return 1;
    }
    // Comes before Validate on purpose of order: a file that decodes but is then refused has its
    // fields on standard output already, where the cause can be looked up.
    Dump(file);
    // The expected name and version are converted to code page 932 because the file's own strings
    // are held in it.
    if (!file.Validate(Utf8ToCp932("Pelmora"), Utf8ToCp932(PELMORA_VERSION))) {
        PmMessageBox("予期しないファイル形式です。");
        std::fprintf(stderr, "pmv-dump: %s\n", file.m_strError.c_str());
        return 1;
    }
    std::printf("(%zu bytes, a valid record file)\n", bytes.size());
    return 0;
}

static CCliCommand g_PmvDump("pmv-dump", "pmv-dump FILE   (prints a record file)", RunPmvDump);
