// pelmora-cli corpus: makes a game corpus (CCorpusGenerator): the program
// plays itself from distinct random openings, or from a file of openings,
// and writes one line per game in game order, the record, a space and black's
// discs minus white's. The same arguments give the same file, whatever
// --jobs says. --first-game makes a piece of a seed's sequence of games, so
// that a long run can be done in pieces (scripts/make-corpus.sh).
// --print-levels plays nothing and prints the level of each planned game,
// one a line, as a corpus line does not show it. --data plays with a data
// set instead of the program's data/ (book.dat, perf.dat and its
// stage-weights.txt, as a match reads them), to make games with data not yet
// shipped. --skip-repeats drops the openings of --openings-file that reach
// the position of an earlier one instead of refusing the file, so that the
// first plies of the games of a corpus can serve as openings. With
// --openings-file, --games may be left out: every opening of the file from
// --first-game on is played.
//
// The file is written through a temporary file and replaced whole. While the
// games are played it is renewed every few minutes with the games finished
// in order so far; Ctrl-C (or SIGTERM) ends the games in play and writes
// those finished in order, a prefix of the full file (or leaves the file as
// it was when none is), and the exit code is 130. Progress goes to standard
// error.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "platform/FileReplacement.h"
#include "training/CorpusGenerator.h"
#include "training/EngineMatch.h"

namespace {

const char kUsage[] =
    "corpus --games G --out FILE [--level L|L-H] [--random-plies K] [--seed S]\n"
    "      [--first-game I] [--jobs J] [--data DIR]\n"
    "corpus --openings-file FILE [--skip-repeats] [--games G] --out FILE ...\n"
    "corpus --games G --print-levels [--level L-H] [--seed S] [--first-game I] ...";

// How often the file is renewed with the games finished so far.
constexpr double kCheckpointSeconds = 300;
// How often a progress line is printed at most.
constexpr double kProgressSeconds = 5;

CCorpusGenerator* volatile g_pRunning = nullptr;

extern "C" void OnStopSignal(int signal) {
    if (g_pRunning != nullptr)
        g_pRunning->RequestStop();
    // A second one ends the program at once.
    std::signal(signal, SIG_DFL);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "corpus: %s\nusage: pelmora-cli %s\n", message.c_str(), kUsage);
    return 2;
}

bool ParseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE)
        return false;
    out = value;
    return true;
}

} // namespace

static int RunCorpus(const std::vector<std::string>& args) {
    std::string levelText = "6", pliesText = "8", gamesText, firstText = "0", jobsText = "2",
                seedText = "1", openingsPath, outPath, dataDir, printLevels, skipRepeats;
    const std::string optionError = ReadOptions(args, {{"--level", &levelText},
                                                       {"--random-plies", &pliesText},
                                                       {"--games", &gamesText},
                                                       {"--first-game", &firstText},
                                                       {"--jobs", &jobsText},
                                                       {"--seed", &seedText},
                                                       {"--openings-file", &openingsPath},
                                                       {"--data", &dataDir},
                                                       {"--print-levels", &printLevels, 0},
                                                       {"--skip-repeats", &skipRepeats, 0},
                                                       {"--out", &outPath}});
    if (!optionError.empty())
        return Fail(optionError);
    if ((gamesText.empty() && openingsPath.empty()) || (outPath.empty() && printLevels.empty()))
        return Fail("--games and --out are required");

    SCorpusSettings settings;
    settings.m_strDataDir = dataDir;
    std::string error;
    if (!CCorpusGenerator::ParseLevels(levelText, settings.m_nLevelLow, settings.m_nLevelHigh,
                                       error))
        return Fail("--level: " + error);
    if (!ParseIntArg(pliesText, 0, CCorpusGenerator::MAX_RANDOM_PLIES, settings.m_nRandomPlies))
        return Fail("--random-plies must be 0-" +
                    std::to_string(CCorpusGenerator::MAX_RANDOM_PLIES) + ", not '" + pliesText +
                    "'");
    if (!gamesText.empty() && !ParseIntArg(gamesText, 1, 10000000, settings.m_nGames))
        return Fail("--games must be 1-10000000, not '" + gamesText + "'");
    if (!ParseIntArg(firstText, 0, 100000000, settings.m_nFirstGame))
        return Fail("--first-game must be 0-100000000, not '" + firstText + "'");
    int jobs = 2;
    if (!ParseIntArg(jobsText, 1, 16, jobs))
        return Fail("--jobs must be 1-16, not '" + jobsText + "'");
    if (!ParseSeed(seedText, settings.m_nSeed))
        return Fail("--seed must be a whole number from 0 to 18446744073709551615, not '" +
                    seedText + "'");

    // From here on a stop signal ends the run with the games finished so far.
    CCorpusGenerator generator;
    g_pRunning = &generator;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    struct SSignalsBack {
        ~SSignalsBack() {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            g_pRunning = nullptr;
        }
    } signalsBack;

    std::vector<SMatchOpening> list;
    if (!openingsPath.empty() && !CEngineMatch::ReadOpenings(openingsPath, list, error))
        return Fail(error);
    if (!skipRepeats.empty()) {
        if (openingsPath.empty())
            return Fail("--skip-repeats needs --openings-file");
        const int dropped = CCorpusGenerator::DropRepeatedOpenings(list);
        std::fprintf(stderr, "corpus: %zu openings, %d dropped for a position seen before\n",
                     list.size(), dropped);
    }
    if (gamesText.empty()) {
        // Every opening of the file from the first game on.
        settings.m_nGames = static_cast<int>(list.size()) - settings.m_nFirstGame;
        if (settings.m_nGames < 1)
            return Fail("the openings file holds " + std::to_string(list.size()) +
                        " openings, none from --first-game on");
    }
    if (!generator.Plan(settings, openingsPath.empty() ? nullptr : &list, error)) {
        std::fprintf(stderr, "corpus: %s\n", error.c_str());
        return 1;
    }

    if (!printLevels.empty()) {
        // The level of each planned game, one a line in game order, so that a
        // corpus made with the same settings can be split by level.
        for (const SCorpusGame& game : generator.GetGames())
            std::printf("%d\n", game.m_nLevel);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }

    const int total = settings.m_nGames;
    const int first = settings.m_nFirstGame;
    std::string levels = std::to_string(settings.m_nLevelLow);
    if (settings.m_nLevelHigh > settings.m_nLevelLow)
        levels += "-" + std::to_string(settings.m_nLevelHigh);
    const std::string from = openingsPath.empty()
                                 ? "openings of " + std::to_string(settings.m_nRandomPlies) +
                                       " random plies, seed " + seedText
                                 : "openings of " + openingsPath;
    std::fprintf(stderr, "corpus: games %d-%d at level %s, %s, %d at a time, into %s\n", first,
                 first + total - 1, levels.c_str(), from.c_str(), std::min(jobs, total),
                 outPath.c_str());

    {
        // A file that cannot be made is told before any game is played.
        CFileReplacement probe;
        if (probe.Open(outPath) == nullptr) {
            std::fprintf(stderr, "corpus: cannot write %s: %s\n", outPath.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    if (!generator.Prepare(jobs, error)) {
        std::fprintf(stderr, "corpus: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& note : generator.m_Notes)
        std::fprintf(stderr, "corpus: %s\n", note.c_str());

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastLine = start, lastCheckpoint = start;
    auto since = [](Clock::time_point then) {
        return std::chrono::duration<double>(Clock::now() - then).count();
    };
    generator.m_Progress = [&](int done, int count) {
        const double seconds = since(start);
        if (done == count || since(lastLine) >= kProgressSeconds) {
            lastLine = Clock::now();
            std::fprintf(stderr, "corpus: %d/%d games, %.2f games/s\n", done, count,
                         seconds > 0 ? done / seconds : 0.0);
        }
        if (done < count && since(lastCheckpoint) >= kCheckpointSeconds) {
            lastCheckpoint = Clock::now();
            const std::vector<std::string> ready = generator.ReadyLines();
            std::string why;
            if (!ready.empty() && !CCorpusGenerator::WriteCorpus(outPath, ready, why)) {
                std::fprintf(stderr, "corpus: %s\n", why.c_str());
                generator.RequestStop();
            }
        }
    };

    generator.Play();

    const std::vector<std::string> lines = generator.ReadyLines();
    const double seconds = since(start);
    const std::string failure = generator.GetFailure();
    if (!failure.empty())
        std::fprintf(stderr, "corpus: %s\n", failure.c_str());
    if (lines.empty()) {
        // Nothing to keep: a file of the same name stays as it was.
        std::fprintf(stderr, "corpus: no game was finished; %s not written\n", outPath.c_str());
        return failure.empty() ? 130 : 1;
    }
    if (!CCorpusGenerator::WriteCorpus(outPath, lines, error)) {
        std::fprintf(stderr, "corpus: %s\n", error.c_str());
        return 1;
    }
    const int written = static_cast<int>(lines.size());
    std::fprintf(stderr, "corpus: %d games written to %s in %.1f s (%.2f games/s)\n", written,
                 outPath.c_str(), seconds, seconds > 0 ? written / seconds : 0.0);
    if (written == total)
        return 0;
    std::fprintf(stderr,
                 "corpus: games %d-%d are in the file; --first-game %d --games %d "
                 "makes the rest\n",
                 first, first + written - 1, first + written, total - written);
    return failure.empty() ? 130 : 1;
}

static CCliCommand g_Corpus("corpus", kUsage, RunCorpus);
