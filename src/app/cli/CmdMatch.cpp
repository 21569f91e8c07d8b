// pelmora-cli match: plays two engine settings against each other from a file
// of openings, each opening twice with the colours swapped, two games at a
// time by default. Progress goes to standard error, one line per game; the
// summary to standard output: A's wins, draws and losses, the mean disc
// difference from A's side, A's score and the rating difference A - B with
// its 95% interval. --clock-minutes runs level 11's fifteen-minute clock
// scaled to that many minutes, to measure level 11 in less time; games of
// the program keep their fifteen minutes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "training/EloEstimate.h"
#include "training/EngineMatch.h"

namespace {

// Fail prints this after "usage: pelmora-cli " and g_Match registers it as well, so it starts with
// the command's own name and has no newline at its end.
const char kUsage[] =
    "match --a SETTINGS --b SETTINGS --openings FILE [--count N] [--jobs N]\n"
    "      [--clock-minutes M]\n"
    "      SETTINGS: "
    "level=1-11[,book=0-5][,random=0|1][,nodata|,data=DIR[,anchors=0|1]][,clock=off]";

// Returns 2, the status for a wrong command line or an unreadable openings file, so that a check
// can report and leave RunMatch in one statement. Later failures return 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "match: %s\nusage: pelmora-cli %s\n", message.c_str(), kUsage);
    return 2;
}

// Rounded to whole points, without a minus sign on zero.
double Points(double elo) {
    // std::round keeps the sign, so -0.3 becomes -0.0, which %+.0f would print as "-0"; adding 0.0
    // turns it into +0.0, printed as "+0".
    return std::round(elo) + 0.0;
}

// Used for the lines before the games and again for the summary. Each part but the last ends with
// a comma and a blank, so the clock can be left out below level 11 without spoiling the text.
std::string Describe(const SMatchPlayer& player) {
    std::string text = "level " + std::to_string(player.m_nLevel) + ", book mode " +
                       std::to_string(player.m_nBookMode) + ", random " +
                       std::to_string(player.m_bRandom) + ", ";
    if (player.m_nLevel == 11 && player.m_bNoClock) {
        text += "no clock (table depth), ";
    } else if (player.m_nLevel == 11) {
        char clock[48];
        // %g writes at most six significant digits, so the text stays well within 48 bytes: 15
        // minutes give "clock 15 min, ".
        std::snprintf(clock, sizeof(clock), "clock %g min, ", player.m_dClockMinutes);
        text += clock;
    }
    // The order decides: m_bNoData wins even if a directory is set, and an empty directory stands
    // for the program's own data.
    if (player.m_bNoData)
        text += "no data files";
    else if (!player.m_strDataDir.empty())
        text += "data from " + player.m_strDataDir +
                (player.m_bKeepAnchors ? "" : " (stage weights without the given rows)");
    else
        text += "program data";
    return text;
}

} // namespace

static int RunMatch(const std::vector<std::string>& args) {
    // Defaults are kept as text so that they pass the same checks as typed values. An empty
    // countText or clockText means that the option was not given.
    std::string textA, textB, path, countText = "", jobsText = "2", clockText = "";
    const std::string optionError = ReadOptions(args, {{"--a", &textA},
                                                       {"--b", &textB},
                                                       {"--openings", &path},
                                                       {"--count", &countText},
                                                       {"--jobs", &jobsText},
                                                       {"--clock-minutes", &clockText}});
    if (!optionError.empty())
        return Fail(optionError);
    if (textA.empty() || textB.empty() || path.empty())
        return Fail("--a, --b and --openings are required");

    SMatchPlayer a, b;
    std::string error;
    if (!CEngineMatch::ParsePlayer(textA, a, error))
        return Fail("--a: " + error);
    if (!CEngineMatch::ParsePlayer(textB, b, error))
        return Fail("--b: " + error);
    // 0 stands for no limit; it cannot be confused with a typed value, as the accepted range
    // starts at 1.
    int count = 0;
    if (!countText.empty() && !ParseIntArg(countText, 1, 1000000, count))
        return Fail("--count must be a positive number, not '" + countText + "'");
    int jobs = 2;
    if (!ParseIntArg(jobsText, 1, 16, jobs))
        return Fail("--jobs must be 1-16, not '" + jobsText + "'");

    if (!clockText.empty()) {
        char* end = nullptr;
        const double minutes = std::strtod(clockText.c_str(), &end);
        // When no number is read, end stays at the start of the text, so this test refuses "abc"
        // as well as the tail of "5x". The range is written as a negated condition because strtod
        // accepts "nan", which fails both comparisons and so is refused too.
        if (*end != '\0' || !(minutes >= 0.01 && minutes <= 1000))
            return Fail("--clock-minutes must be a number of minutes from 0.01 to 1000, not '" +
                        clockText + "'");
        // Done after both ParsePlayer calls, so that this value replaces whatever they left; A and
        // B get the same clock.
        a.m_dClockMinutes = b.m_dClockMinutes = minutes;
    }

    std::vector<SMatchOpening> openings;
    if (!CEngineMatch::ReadOpenings(path, openings, error))
        return Fail(error);
    // Keeps the first N openings. The size test matters: resize with a larger count would append
    // empty openings, and these would be played.
    if (count > 0 && count < static_cast<int>(openings.size()))
        openings.resize(static_cast<size_t>(count));

    std::fprintf(
        stderr,
        "match: A = %s\n       B = %s\n       %zu openings from %s, %zu games, %d at a time\n",
        Describe(a).c_str(), Describe(b).c_str(), openings.size(), path.c_str(),
        openings.size() * 2, jobs);

    CEngineMatch match(a, b);
    // Set before Play, which reports through it. It refers to openings and looks them up by the
    // game's index, so the list must keep its order and stay alive until Play returns.
    match.m_Progress = [&](const SMatchGame& game, int done, int total) {
        const SMatchOpening& opening = openings[static_cast<size_t>(game.m_nOpening)];
        if (!game.m_strError.empty()) {
            std::fprintf(stderr, "[%*d/%d] opening %d %s, A %s: FAILED: %s\n", total >= 100 ? 3 : 2,
                         done, total, game.m_nOpening + 1, opening.m_strText.c_str(),
                         game.m_bAIsBlack ? "black" : "white", game.m_strError.c_str());
            return;
        }
        const int diff = game.DiffForA();
        std::fprintf(stderr,
                     "[%*d/%d] opening %d %s, A %s: %2d-%2d, A %+3d %s  (A %.1f s, B %.1f s)\n",
                     total >= 100 ? 3 : 2, done, total, game.m_nOpening + 1,
                     opening.m_strText.c_str(), game.m_bAIsBlack ? "black" : "white",
                     game.m_Board.m_nBlack, game.m_Board.m_nWhite, diff,
                     diff > 0   ? "win "
                     : diff < 0 ? "loss"
                                : "draw",
                     game.m_dSeconds[0], game.m_dSeconds[1]);
    };
    // Each opening gives two games, so more jobs than that would find no work: 3 openings with
    // --jobs 16 ask for 6.
    if (!match.Prepare(std::min(jobs, static_cast<int>(openings.size()) * 2), error)) {
        std::fprintf(stderr, "match: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& note : match.m_Notes)
        std::fprintf(stderr, "match: %s\n", note.c_str());
    match.Play(openings);

    // The summary over the games played to their end.
    int wins = 0, draws = 0, losses = 0, failed = 0;
    int byColour[2][3] = {{0, 0, 0}, {0, 0, 0}}; // A black, A white: wins, draws, losses
    double sum = 0, sumSquares = 0;
    double seconds[2] = {0, 0};
    long long nodes[2] = {0, 0};
    int timeOuts[2] = {0, 0};
    for (const SMatchGame& game : match.m_Games) {
        // A failed game is left out of every total below, time and nodes included, so that all the
        // figures cover the same games.
        if (!game.m_strError.empty()) {
            failed++;
            continue;
        }
        const int diff = game.DiffForA();
        (diff > 0 ? wins : diff < 0 ? losses : draws)++;
        // A's colour picks the row and the result the column: a game with A white and diff -4 adds
        // one to byColour[1][2].
        byColour[game.m_bAIsBlack ? 0 : 1][diff > 0 ? 0 : diff == 0 ? 1 : 2]++;
        nodes[0] += game.m_nNodes[0];
        nodes[1] += game.m_nNodes[1];
        timeOuts[0] += game.m_nTimeOuts[0];
        timeOuts[1] += game.m_nTimeOuts[1];
        sum += diff;
        sumSquares += static_cast<double>(diff) * diff;
        seconds[0] += game.m_dSeconds[0];
        seconds[1] += game.m_dSeconds[1];
    }
    const int games = wins + draws + losses;
    std::printf("A: %s  (%s)\nB: %s  (%s)\n", textA.c_str(), Describe(a).c_str(), textB.c_str(),
                Describe(b).c_str());
    std::printf("games: %d", games);
    if (failed > 0)
        std::printf(" (%d more failed and are left out)", failed);
    std::printf("\n");
    // Leaves before the divisions by games below; with no finished game there is nothing to
    // estimate.
    if (games == 0)
        return 1;
    const double mean = sum / games;
    // The sample variance, from the two sums alone: differences +4 and -2 give sum 2, sumSquares
    // 20 and mean 1, so (20 - 2) / 1 = 18. A single game has no spread, and the test avoids
    // dividing by zero.
    const double variance = games > 1 ? (sumSquares - games * mean * mean) / (games - 1) : 0;
    const CEloEstimate elo(wins, draws, losses);
    std::printf("A wins %d, draws %d, losses %d  (as black %d-%d-%d, as white %d-%d-%d)\n", wins,
                draws, losses, byColour[0][0], byColour[0][1], byColour[0][2], byColour[1][0],
                byColour[1][1], byColour[1][2]);
    // The margin is 1.96 standard errors of the mean: variance 18 over 2 games gives 1.96 * 3 =
    // 5.88. Rounding can leave the variance of equal differences just below zero, and std::max
    // keeps the square root from becoming NaN.
    std::printf("mean disc difference (A - B): %+.2f +- %.2f (95%%)\n", mean,
                1.96 * std::sqrt(std::max(variance, 0.0) / games));
    std::printf("score of A: %.1f%% (%.1f of %d)\n", 100 * elo.m_dScore, wins + 0.5 * draws, games);
    std::printf("Elo difference (A - B): %+.0f +- %.0f (95%% interval %+.0f ... %+.0f)\n",
                Points(elo.m_dElo), Points(elo.m_dMargin), Points(elo.m_dLow), Points(elo.m_dHigh));
    // ScoreOfElo turns the limited rating back into a score, so the second percentage is the one
    // the printed rating stands for.
    if (elo.m_bClamped)
        std::printf("  (a score of %.0f%% has no finite rating: counted as %.1f%%, half a game %s; "
                    "the true "
                    "difference may be larger)\n",
                    100 * elo.m_dScore, 100 * CEloEstimate::ScoreOfElo(elo.m_dElo),
                    elo.m_dScore > 0.5 ? "lost" : "won");
    std::printf("thinking time: A %.1f s, B %.1f s; nodes: A %lld, B %lld\n", seconds[0],
                seconds[1], nodes[0], nodes[1]);
    if (a.m_nLevel == 11 || b.m_nLevel == 11)
        std::printf("searches cut by level 11's clock: A %d, B %d\n", timeOuts[0], timeOuts[1]);
    // The summary is printed even when some games failed; the status still tells a calling script
    // that it is incomplete.
    return failed > 0 ? 1 : 0;
}

static CCliCommand g_Match("match", kUsage, RunMatch);
