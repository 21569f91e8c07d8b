// The study dialog's heavy work, timed:
//   1. self-play at the study settings (level 7 with the study depth, random
//      opening up to move 8): games per minute;
//   2. the regression data files made from 1,000 games, and the full
//      least-squares regression over them (80 fits).
// StudySpeed [--games N] [--corpus FILE]  (N = 10 by default; FILE is a game
// file, one game a line, plain or .gz; by default the first games of
// /work/shared/data/games-random8-l6.txt.gz). Data files come from data/
// beside the executable, as for the dialog; the output goes to a temporary
// directory that is removed afterwards.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/PerfCounter.h"
#include "study/BookStudy.h"
#include "training/LeastSquares.h"

namespace {

class CQuietMessages : public IMessageHandler {
  public:
    int Show(const std::string& text, const std::string&, unsigned) override {
        if (m_bEcho)
            std::fprintf(stderr, "  [%s]\n", text.c_str());
        return IDOK;
    }
    bool m_bEcho = false;
};

double Seconds(int64_t since) {
    return static_cast<double>(QueryPerformanceCounter() - since) /
           static_cast<double>(QueryPerformanceFrequency());
}

// Copies the first count lines of a game file (gzip read through zcat) into path.
int CopyGames(const std::string& source, const std::string& path, int count) {
    const bool gz = source.size() > 3 && source.compare(source.size() - 3, 3, ".gz") == 0;
    FILE* in =
        gz ? popen(("zcat '" + source + "'").c_str(), "r") : std::fopen(source.c_str(), "rb");
    if (in == nullptr)
        return 0;
    FILE* out = std::fopen(path.c_str(), "wb");
    int n = 0;
    char line[4096];
    while (out != nullptr && n < count && std::fgets(line, sizeof line, in) != nullptr) {
        std::fputs(line, out);
        n++;
    }
    // Reading stops early: drain what zcat still writes so it ends quietly.
    while (gz && std::fgets(line, sizeof line, in) != nullptr) {
    }
    if (out != nullptr)
        std::fclose(out);
    if (gz)
        pclose(in);
    else
        std::fclose(in);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    int games = 10;
    std::string corpus = "/work/shared/data/games-random8-l6.txt.gz";
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--games") == 0 && i + 1 < argc)
            games = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--corpus") == 0 && i + 1 < argc)
            corpus = argv[++i];
        else {
            std::fprintf(stderr, "usage: StudySpeed [--games N] [--corpus FILE]\n");
            return 2;
        }
    }
    if (games < 1)
        games = 1;

    std::string pattern = std::filesystem::temp_directory_path().string() + "/bench-study-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "StudySpeed: no temporary directory\n");
        return 1;
    }
    const std::string dir = pattern + "/";
    CQuietMessages messages;
    SetMessageHandler(&messages);
    CMessageQueue queue;
    int code = 0;
    {
        CBookStudy study(nullptr, &queue);
        messages.m_bEcho = true;

        // 1. Self-play at the study settings.
        study.m_strRecordFile = dir + "record.txt";
        if (!study.StartLearning())
            return 1;
        while (study.m_nGame < games) {
            PostedMessage message;
            if (queue.GetMessage(message, 200))
                study.OnEngineMessage(message.m_nMessage, message.m_wParam, message.m_lParam);
        }
        const double playSeconds = study.m_timeStart.GetSeconds();
        study.StopRun();
        std::printf("self-play (study settings): %d games in %.1f s, %.1f games/min\n", games,
                    playSeconds, games * 60.0 / playSeconds);

        // 2. Regression files from 1,000 games and the regression over them.
        const std::string input = dir + "games.txt";
        const int n = CopyGames(corpus, input, 1000);
        if (n == 0) {
            std::fprintf(stderr, "StudySpeed: cannot read games from %s\n", corpus.c_str());
            code = 1;
        } else {
            messages.m_bEcho = false;
            int64_t start = QueryPerformanceCounter();
            const bool made = study.MakeRegressionFiles(input, dir);
            const double makeSeconds = Seconds(start);
            start = QueryPerformanceCounter();
            const bool fitted = made && CLeastSquares::RunRegression(dir);
            const double fitSeconds = Seconds(start);
            std::printf("regression files from %d games: %.3f s%s\n", n, makeSeconds,
                        made ? "" : " (FAILED)");
            std::printf("full regression (80 fits): %.3f s%s\n", fitSeconds,
                        fitted ? "" : " (FAILED)");
            if (!made || !fitted)
                code = 1;
        }
    }
    SetMessageHandler(nullptr);
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return code;
}
