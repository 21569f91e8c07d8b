// pelmora-cli yardstick: the engine's move choices judged against positions
// valued by another program (training/Yardstick.h). For each level asked
// for, the engine decides every position - book off, random off, no clock -
// and the figures by stage follow: positions, mean loss per move in discs
// against the file's values and the share of best moves; then one summary
// row per level with the margin of its overall mean loss (95%) and the time
// the level took. --seconds S runs level 11 with S seconds for each move
// instead of its table depth. Progress and skipped lines go to standard
// error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "training/Yardstick.h"

namespace {

const char kUsage[] =
    "yardstick (--level L | --seconds S) [--file F] [--data DIR] [--jobs N] [--limit N]\n"
    "      L: 1-11, a range 1-10 or a list 5,7,9; S: level 11 with S seconds a move\n"
    "      (a list 0.5,1 runs each); F: default ../shared/bench/positions-valued.txt";

const char* const kStageNames[CYardstick::kStageCount] = {"-19", "20-29", "30-39", "40-"};

int Fail(const std::string& message) {
    std::fprintf(stderr, "yardstick: %s\nusage: pelmora-cli %s\n", message.c_str(), kUsage);
    return 2;
}

// The valued positions beside the checkout, as bench solve finds its file.
std::string DefaultFile() {
    return std::string(PELMORA_SOURCE_DIR) + "/../shared/bench/positions-valued.txt";
}

// One run: a level, or level 11 with seconds a move.
struct SRun {
    int m_nLevel = 1;
    double m_dSeconds = 0;
    std::string Name() const {
        if (m_dSeconds <= 0)
            return std::to_string(m_nLevel);
        char text[32];
        std::snprintf(text, sizeof(text), "11/%gs", m_dSeconds);
        return text;
    }
};

// The stage's range as the positions counted in it have it, e.g. "40-45".
std::string StageRange(const SYardstickTally& tally, int stage) {
    if (tally.m_nPositions == 0)
        return kStageNames[stage];
    return std::to_string(tally.m_nLowMove) + "-" + std::to_string(tally.m_nHighMove);
}

void PrintTally(const char* name, const SYardstickTally& tally) {
    std::printf("  %-7s %9d %10.2f %8.1f%%\n", name, tally.m_nPositions, tally.MeanLoss(),
                100 * tally.BestShare());
}

} // namespace

static int RunYardstick(const std::vector<std::string>& args) {
    std::string levelText, secondsText, path = DefaultFile(), dataDir, jobsText = "1", limitText;
    const std::string optionError = ReadOptions(args, {{"--level", &levelText},
                                                       {"--seconds", &secondsText},
                                                       {"--file", &path},
                                                       {"--data", &dataDir},
                                                       {"--jobs", &jobsText},
                                                       {"--limit", &limitText}});
    if (!optionError.empty())
        return Fail(optionError);
    if (levelText.empty() && secondsText.empty())
        return Fail("--level or --seconds is required");

    std::vector<SRun> runs;
    std::string error;
    if (!levelText.empty()) {
        std::vector<int> levels;
        if (!CYardstick::ParseLevels(levelText, levels, error))
            return Fail("--level: " + error);
        for (int level : levels)
            runs.push_back({level, 0});
    }
    if (!secondsText.empty()) {
        std::vector<double> seconds;
        if (!CYardstick::ParseSeconds(secondsText, seconds))
            return Fail("--seconds takes seconds a move from 0.01 to 3600 (or a list such as "
                        "0.5,1), not '" +
                        secondsText + "'");
        for (double s : seconds)
            runs.push_back({11, s});
    }
    int jobs = 1;
    if (!ParseIntArg(jobsText, 1, 16, jobs))
        return Fail("--jobs must be 1-16, not '" + jobsText + "'");
    int limit = 0;
    if (!limitText.empty() && !ParseIntArg(limitText, 1, 1000000, limit))
        return Fail("--limit must be a positive number, not '" + limitText + "'");

    CValuedPositions file;
    const bool read = file.Read(path, error);
    for (const std::string& problem : file.m_Problems)
        std::fprintf(stderr, "yardstick: skipped %s\n", problem.c_str());
    if (!read) {
        std::fprintf(stderr, "yardstick: %s\n", error.c_str());
        return 1;
    }
    std::vector<SValuedPosition>& positions = file.m_Positions;
    if (limit > 0 && limit < static_cast<int>(positions.size()))
        positions.resize(static_cast<size_t>(limit));

    CYardstick yardstick;
    jobs = std::min(jobs, static_cast<int>(positions.size()));
    if (!yardstick.Prepare(jobs, dataDir, error)) {
        std::fprintf(stderr, "yardstick: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& note : yardstick.m_Notes)
        std::fprintf(stderr, "yardstick: %s\n", note.c_str());
    std::printf("yardstick: %zu positions of %s%s, %d job%s, %s\n", positions.size(), path.c_str(),
                file.m_Problems.empty()
                    ? ""
                    : (" (" + std::to_string(file.m_Problems.size()) + " lines skipped)").c_str(),
                jobs, jobs == 1 ? "" : "s",
                dataDir.empty() ? "program data" : ("data from " + dataDir).c_str());

    std::vector<SYardstickReport> reports;
    int errors = 0;
    for (const SRun& run : runs) {
        const std::string name = run.Name();
        yardstick.m_Progress = [&name](int done, int total) {
            if (done % 50 == 0 || done == total)
                std::fprintf(stderr, "\rlevel %s: %d/%d", name.c_str(), done, total);
            if (done == total)
                std::fprintf(stderr, "\n");
        };
        SYardstickReport report = yardstick.Run(positions, run.m_nLevel, run.m_dSeconds);
        std::printf("\nlevel %s: %.1f s\n  %-7s %9s %10s %9s\n", name.c_str(), report.m_dSeconds,
                    "moves", "positions", "mean loss", "best");
        for (int s = 0; s < CYardstick::kStageCount; s++)
            if (report.m_Stages[static_cast<size_t>(s)].m_nPositions > 0)
                PrintTally(StageRange(report.m_Stages[static_cast<size_t>(s)], s).c_str(),
                           report.m_Stages[static_cast<size_t>(s)]);
        PrintTally("all", report.m_All);
        for (const std::string& what : report.m_Errors)
            std::printf("  error: %s\n", what.c_str());
        errors += static_cast<int>(report.m_Errors.size());
        std::fflush(stdout);
        reports.push_back(std::move(report));
    }

    // The summary: mean loss by stage and over all, best moves, time.
    std::printf("\nmean loss per move in discs, by move number\n%-8s", "level");
    SYardstickTally stages[CYardstick::kStageCount];
    for (const SYardstickReport& report : reports)
        for (int s = 0; s < CYardstick::kStageCount; s++)
            if (report.m_Stages[static_cast<size_t>(s)].m_nPositions > 0)
                stages[s] = report.m_Stages[static_cast<size_t>(s)];
    for (int s = 0; s < CYardstick::kStageCount; s++)
        if (stages[s].m_nPositions > 0)
            std::printf(" %7s", StageRange(stages[s], s).c_str());
    std::printf(" %7s %6s %7s %9s\n", "all", "+-95%", "best", "seconds");
    for (size_t r = 0; r < reports.size(); r++) {
        std::printf("%-8s", runs[r].Name().c_str());
        for (int s = 0; s < CYardstick::kStageCount; s++)
            if (stages[s].m_nPositions > 0)
                std::printf(" %7.2f", reports[r].m_Stages[static_cast<size_t>(s)].MeanLoss());
        std::printf(" %7.2f %6.2f %6.1f%% %9.1f\n", reports[r].m_All.MeanLoss(),
                    reports[r].m_All.LossMargin(), 100 * reports[r].m_All.BestShare(),
                    reports[r].m_dSeconds);
    }
    if (errors > 0) {
        std::printf("%d choices not among the listed moves (left out of the figures)\n", errors);
        return 1;
    }
    return 0;
}

static CCliCommand g_Yardstick("yardstick", kUsage, RunYardstick);
