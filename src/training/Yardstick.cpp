/*
 * Measures how many discs the engine gives away per move on positions whose moves have known
 * values. Prepare builds the engines and gives them the same table keys; Run then lets one worker
 * per engine draw positions from a shared counter, asks Decide for a square and passes the choices
 * to Score, which turns them into losses and tallies. Prepare has to come before Run, since
 * without engines nothing is decided. The parsing functions are static and stand apart from this
 * path, reading lists of levels and of seconds.
 */
#include "training/Yardstick.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "core/RevBoard.h"
#include "engine/RevEngine.h"
#include "training/EngineMatch.h"

namespace {

// Every engine's table keys come from this random state (see the header).
constexpr uint32_t kKeyState = 0x59A2D57Cu;

bool ReadLevel(const std::string& text, int& out) {
    if (text.empty() || text.size() > 2)
        return false;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        value = value * 10 + (ch - '0');
    }
    if (value < 1 || value > 11)
        return false;
    out = value;
    return true;
}

} // namespace

void SYardstickTally::Add(int moveNo, int loss) {
    // The low and high start at 0, so the first position sets both; otherwise the low would stay
    // at 0.
    if (m_nPositions == 0 || moveNo < m_nLowMove)
        m_nLowMove = moveNo;
    if (m_nPositions == 0 || moveNo > m_nHighMove)
        m_nHighMove = moveNo;
    m_nPositions++;
    m_nLossSum += loss;
    m_nLossSquares += static_cast<int64_t>(loss) * loss;
    m_nBest += loss == 0;
}

// Works from the running sums, so single losses need not be kept. Losses 0 and 6 give the sum 6
// and the squares 36: variance (36 - 36/2) / 1 = 18, margin 1.96 * sqrt(18/2) = 5.88.
double SYardstickTally::LossMargin() const {
    if (m_nPositions < 2)
        return 0.0;
    const double n = m_nPositions;
    const double variance =
        (double(m_nLossSquares) - double(m_nLossSum) * m_nLossSum / n) / (n - 1);
    return 1.96 * std::sqrt(std::max(variance, 0.0) / n);
}

int CYardstick::StageOf(int moveNo) {
    return moveNo < 20 ? 0 : moveNo < 30 ? 1 : moveNo < 40 ? 2 : 3;
}

std::vector<std::string> CYardstick::SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    // Running up to and including size() yields the empty item after a last comma: "5," gives "5"
    // and "", and an empty text gives one empty item.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool CYardstick::ParseLevels(const std::string& text, std::vector<int>& levels,
                             std::string& error) {
    std::vector<int> out;
    for (const std::string& item : SplitList(text)) {
        const size_t dash = item.find('-');
        int low = 0, high = 0;
        // A single level becomes a range of one: the comma expression copies low into high and
        // yields true. "1-2-3" fails, as the "2-3" after the first dash is not all digits.
        const bool ok = dash == std::string::npos
                            ? ReadLevel(item, low) && (high = low, true)
                            : ReadLevel(item.substr(0, dash), low) &&
                                  ReadLevel(item.substr(dash + 1), high) && low <= high;
        if (!ok) {
            error = "levels are 1-11, written as 7, 1-10 or 5,7,9, not '" + text + "'";
            return false;
        }
        for (int level = low; level <= high; level++)
            if (std::find(out.begin(), out.end(), level) == out.end())
                out.push_back(level);
    }
    levels = std::move(out);
    return true;
}

bool CYardstick::ParseSeconds(const std::string& text, std::vector<double>& seconds) {
    std::vector<double> out;
    for (const std::string& item : SplitList(text)) {
        char* stop = nullptr;
        const double value = std::strtod(item.c_str(), &stop);
        // Written as a negated range so that NaN, which strtod accepts and which fails both
        // comparisons, is refused too.
        if (item.empty() || *stop != '\0' || !(value >= 0.01 && value <= 3600))
            return false;
        out.push_back(value);
    }
    seconds = std::move(out);
    return true;
}

void CYardstick::Score(const std::vector<SValuedPosition>& positions,
                       const std::vector<SYardstickChoice>& choices, SYardstickReport& report) {
    report.m_Choices = choices;
    report.m_Stages.assign(kStageCount, SYardstickTally());
    report.m_All = SYardstickTally();
    report.m_Errors.clear();
    const size_t count = std::min(positions.size(), choices.size());
    for (size_t i = 0; i < count; i++) {
        const SValuedPosition& position = positions[i];
        SYardstickChoice& choice = report.m_Choices[i];
        choice.m_nLoss =
            choice.m_nSquare >= 0 && choice.m_nSquare < 64 ? position.LossOf(choice.m_nSquare) : -1;
        // A choice without a known loss goes to the errors and into no tally, so the means can
        // cover fewer positions than m_Choices holds.
        if (choice.m_nLoss < 0) {
            report.m_Errors.push_back(
                "line " + std::to_string(position.m_nLine) + ": the engine chose " +
                (choice.m_nSquare >= 0 && choice.m_nSquare < 64 ? SquareName(choice.m_nSquare)
                                                                : "no move") +
                ", which is not among the listed moves");
            continue;
        }
        report.m_Stages[static_cast<size_t>(StageOf(position.m_nMoveNo))].Add(position.m_nMoveNo,
                                                                              choice.m_nLoss);
        report.m_All.Add(position.m_nMoveNo, choice.m_nLoss);
    }
}

int CYardstick::Decide(CRevEngine& engine, const SValuedPosition& position, int level,
                       double seconds) {
    CRevBoard board = position.m_Board;
    SEngineRequest request;
    request.m_pBoard = &board;
    request.m_nColor = position.m_nColour;
    request.m_nLevel = seconds > 0 ? 11 : level;
    request.m_bRandom = 0;
    request.m_nBookMode = 0;
    request.m_nTimeUsed = -1;
    request.m_dMoveSeconds = seconds > 0 ? seconds : 0.0;
    // No solve carried over from the position before: Think then starts
    // from empty tables.
    engine.m_nLastMode = 0;
    const int square = engine.Think(request);
    return square >= 0 && square < 64 ? square : -1;
}

// Defined here, where CRevEngine is complete, because destroying the unique_ptr elements needs the
// full type and the header only declares it.
CYardstick::CYardstick() = default;
CYardstick::~CYardstick() = default;

bool CYardstick::Prepare(int jobs, const std::string& dataDir, std::string& error) {
    SMatchPlayer player;
    player.m_nBookMode = 0;
    player.SetDataDir(dataDir);
    // Every entry points to the one local player, so all engines get the same settings; at least
    // one engine is asked for even when jobs is 0.
    std::vector<const SMatchPlayer*> players(static_cast<size_t>(std::max(jobs, 1)), &player);
    if (!CEngineMatch::BuildEngines(players, m_Engines, m_Notes, error))
        return false;
    // Each constructor seeded its keys from the clock: the same keys for all.
    CEngineMatch::ShareTableKeys(m_Engines, kKeyState);
    return true;
}

SYardstickReport CYardstick::Run(const std::vector<SValuedPosition>& positions, int level,
                                 double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    const int total = static_cast<int>(positions.size());
    std::vector<SYardstickChoice> choices(positions.size());
    // No more workers than positions; 0 when there are no positions or no engines, and then each
    // choice keeps its -1.
    const int jobs = std::min(static_cast<int>(m_Engines.size()), total);
    if (jobs > 0) {
        std::atomic<int> next{0};
        std::mutex finished;
        int done = 0;
        auto work = [&](int j) {
            CRevEngine& engine = *m_Engines[static_cast<size_t>(j)];
            for (;;) {
                // Each fetch_add hands out an index once, so a position is decided by one worker,
                // which writes only its own slot of choices; no lock is needed for that.
                const int i = next.fetch_add(1);
                if (i >= total)
                    return;
                const Clock::time_point start = Clock::now();
                SYardstickChoice& choice = choices[static_cast<size_t>(i)];
                choice.m_nSquare =
                    Decide(engine, positions[static_cast<size_t>(i)], level, seconds);
                choice.m_dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
                // The lock covers the count and the callback together, so the callback sees done
                // rise by one each time; a slow callback holds up the other workers.
                std::lock_guard<std::mutex> lock(finished);
                done++;
                if (m_Progress)
                    m_Progress(done, total);
            }
        };
        CEngineMatch::RunJobs(jobs, work, m_Engines);
    }
    SYardstickReport report;
    Score(positions, choices, report);
    report.m_dSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    return report;
}
