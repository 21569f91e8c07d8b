// The regression commands of CBookStudy. "回帰分析ﾌｧｲﾙ作成" turns a file of
// game records into 80 data files: for every stage k from 20 to 59, Akk.txt
// holds one line per game with the 14 pattern-mode terms of EvalDetail for
// the position before move k (terms from black's point of view) and the
// game's final margin (black's discs minus white's), and Bkk.txt the same
// with the 5 simple-mode terms. "回帰分析" fits the stage weights to them
// (CLeastSquares). Both work in the statistics directory (StatDir.h).
#include <cstring>

#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "platform/FileReplacement.h"
#include "platform/MessageBox.h"
#include "study/BookStudy.h"
#include "training/LeastSquares.h"
#include "training/StatDir.h"

namespace {

constexpr int kLineBytes = 2048;
constexpr int kFirstStage = 20;
constexpr int kLastStage = 59;
constexpr int kStages = kLastStage - kFirstStage + 1;
constexpr int kPatternTerms = 14;
constexpr int kSimpleTerms = 5;

// One observation: the terms with "%8.4f " and the margin with "%5d", CR LF.
bool WriteObservation(FILE* file, const double* terms, int count, int margin) {
    char buffer[32];
    std::string line;
    for (int i = 0; i < count; i++) {
        std::snprintf(buffer, sizeof buffer, "%8.4f ", terms[i]);
        line += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%5d\r\n", margin);
    line += buffer;
    return std::fwrite(line.data(), 1, line.size(), file) == line.size();
}

} // namespace

bool CBookStudy::MakeRegressionFiles(const std::string& inputPath, const std::string& dir) {
    if (inputPath.empty())
        return false;
    FILE* input = OpenRegularFile(inputPath);
    if (input == nullptr) {
        PmMessageBoxF(MB_OK, "%sが開けません。", inputPath.c_str());
        return false;
    }

    // The 80 files, A then B for each stage, each written beside its old
    //    file and put in its place only when all of them are complete, so a
    //    failure (a full disk) leaves the old data as they were.
    CFileReplacement files[2][kStages];
    for (int k = kFirstStage; k <= kLastStage; k++) {
        for (int mode = 0; mode < 2; mode++) {
            char name[16];
            std::snprintf(name, sizeof name, "%c%02d.txt", mode == 0 ? 'A' : 'B', k);
            const std::string path = dir + name;
            if (files[mode][k - kFirstStage].Open(path) == nullptr) {
                PmMessageBoxF(MB_OK, "%sが書き込みオープンできません", path.c_str());
                std::fclose(input);
                return false;
            }
        }
    }

    // Every game line; a line that cannot be replayed is reported and passed over.
    char line[kLineBytes];
    int lineNo = 0;
    bool written = true;
    double terms[32];
    while (std::fgets(line, sizeof line, input) != nullptr) {
        lineNo++;
        if (line[0] == '#')
            continue;
        if (!ReplayRecord(line)) {
            PmMessageBoxF(MB_OK, "[%s]はうまく読みこめませんでした。(%d行目)",
                          Cp932ToUtf8(line).c_str(), lineNo);
            continue;
        }
        const int last = m_board.m_nMoveNo;
        const int margin = m_board.m_nBlack - m_board.m_nWhite;
        if (last - 1 <= kFirstStage)
            continue;
        for (int k = kFirstStage; k <= last - 2 && k <= kLastStage; k++) {
            const CRevBoard& board = m_BoardBefore[k];
            const int side = m_cMover[k];
            m_engine.EvalDetail(board, side, terms, 0);
            written &=
                WriteObservation(files[0][k - kFirstStage].GetFile(), terms, kPatternTerms, margin);
            m_engine.EvalDetail(board, side, terms, 1);
            written &=
                WriteObservation(files[1][k - kFirstStage].GetFile(), terms, kSimpleTerms, margin);
        }
    }

    std::fclose(input);
    for (auto& mode : files)
        for (CFileReplacement& file : mode)
            written = written && file.Finish();
    for (auto& mode : files)
        for (CFileReplacement& file : mode)
            written = written && file.Commit();
    if (!written) {
        // A full disk: the new files are incomplete, and saying so beats the closing message.
        PmMessageBoxF(MB_OK, "%sが書き込みオープンできません", dir.c_str());
        return false;
    }
    PmMessageBox("統計データファイル作成終了", MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CBookStudy::RunRegression(const std::string& dir, bool bFloors) {
    return CLeastSquares::RunRegression(PrepareStatDir(dir), bFloors);
}
