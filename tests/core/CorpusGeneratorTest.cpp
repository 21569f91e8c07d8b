// Corpus generation: levels and level ranges, distinct random openings that a
// piece of the sequence shares with the whole, openings from a list, tiny
// real runs at level 1 (the same lines for one and two jobs, lines the record
// reader takes back with the disc difference of their replay), a stopped run
// that keeps a prefix of the full one, and writes that fail without leaving a
// file.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "core/RevBoard.h"
#include "records/RecordReader.h"
#include "training/CorpusGenerator.h"
#include "training/EngineMatch.h"

#include "TestSupport.h"

using namespace test_support;

namespace {

// ---- levels ----

struct SLevelRow {
    const char* m_pName;
    const char* m_pText;
    bool m_bOk;
    int m_nLow, m_nHigh;
};

class CorpusLevels : public ::testing::TestWithParam<SLevelRow> {};

TEST_P(CorpusLevels, Parse) {
    const SLevelRow& row = GetParam();
    int low = -1, high = -1;
    std::string error;
    ASSERT_EQ(CCorpusGenerator::ParseLevels(row.m_pText, low, high, error), row.m_bOk);
    if (row.m_bOk) {
        EXPECT_EQ(low, row.m_nLow);
        EXPECT_EQ(high, row.m_nHigh);
    } else {
        EXPECT_NE(error.find(row.m_pText), std::string::npos) << error;
        EXPECT_EQ(low, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CorpusLevels,
    ::testing::Values(SLevelRow{"One", "6", true, 6, 6}, SLevelRow{"Range", "5-7", true, 5, 7},
                      SLevelRow{"Ends", "1-10", true, 1, 10},
                      SLevelRow{"SameEnds", "4-4", true, 4, 4},
                      SLevelRow{"Backwards", "7-5", false, 0, 0},
                      SLevelRow{"Zero", "0", false, 0, 0}, SLevelRow{"Clocked", "11", false, 0, 0},
                      SLevelRow{"OpenRange", "5-", false, 0, 0},
                      SLevelRow{"Sign", "+5", false, 0, 0}, SLevelRow{"Word", "six", false, 0, 0}),
    [](const ::testing::TestParamInfo<SLevelRow>& info) { return info.param.m_pName; });

TEST(CorpusPlan, LevelsOfARangeAreDrawnPerGameFromTheSeed) {
    SCorpusSettings settings;
    settings.m_nLevelLow = 5;
    settings.m_nLevelHigh = 7;
    std::set<int> seen;
    int changes = 0;
    for (int i = 0; i < 300; i++) {
        const int level = CCorpusGenerator::GameLevel(settings, i);
        ASSERT_GE(level, 5);
        ASSERT_LE(level, 7);
        seen.insert(level);
        changes += level != CCorpusGenerator::GameLevel(settings, i + 1);
        EXPECT_EQ(level, CCorpusGenerator::GameLevel(settings, i));
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_GT(changes, 100);
    SCorpusSettings other = settings;
    other.m_nSeed = 2;
    int differ = 0;
    for (int i = 0; i < 100; i++)
        differ += CCorpusGenerator::GameLevel(settings, i) != CCorpusGenerator::GameLevel(other, i);
    EXPECT_GT(differ, 20);
}

TEST(CorpusPlan, TheCommandPrintsTheLevelOfEachPlannedGame) {
    SCorpusSettings settings;
    settings.m_nLevelLow = 5;
    settings.m_nLevelHigh = 7;
    settings.m_nSeed = 99;
    std::string expected;
    for (int i = 40; i < 52; i++)
        expected += std::to_string(CCorpusGenerator::GameLevel(settings, i)) + "\n";
    std::string out;
    EXPECT_EQ(RunCli("corpus --print-levels --level 5-7 --seed 99 --first-game 40 --games 12", out),
              0);
    EXPECT_EQ(out, expected);
}

// ---- openings ----

// The position an opening reaches, with its side to move.
std::string PositionOf(const SMatchOpening& opening) {
    CRevBoard board;
    int colour = BLACK;
    CEngineMatch::OpeningPosition(opening, board, colour);
    if (!board.HasMove(colour))
        colour = 3 - colour;
    return std::string(reinterpret_cast<const char*>(board.m_cCell), 64) +
           static_cast<char>('0' + colour);
}

TEST(CorpusPlan, RandomOpeningsAreLegalDistinctAndShareTheSequenceWithItsPieces) {
    SCorpusSettings settings;
    settings.m_nRandomPlies = 5; // about a thousand positions: redraws happen
    settings.m_nSeed = 11;
    settings.m_nGames = 300;
    CCorpusGenerator whole;
    std::string error;
    ASSERT_TRUE(whole.Plan(settings, nullptr, error)) << error;
    ASSERT_EQ(whole.GetGames().size(), 300u);
    std::set<std::string> positions, texts;
    for (size_t i = 0; i < whole.GetGames().size(); i++) {
        const SCorpusGame& game = whole.GetGames()[i];
        EXPECT_EQ(game.m_nIndex, static_cast<int>(i));
        SMatchOpening parsed;
        ASSERT_TRUE(CEngineMatch::ParseOpening(game.m_Opening.m_strText, parsed, error)) << error;
        EXPECT_EQ(parsed.m_cMoves, game.m_Opening.m_cMoves);
        EXPECT_EQ(game.m_Opening.m_cMoves.size(), 5u);
        positions.insert(PositionOf(game.m_Opening));
        texts.insert(game.m_Opening.m_strText);
    }
    EXPECT_EQ(positions.size(), 300u);
    EXPECT_EQ(texts.size(), 300u);

    // Games 200-299 made on their own are the same games.
    SCorpusSettings piece = settings;
    piece.m_nFirstGame = 200;
    piece.m_nGames = 100;
    CCorpusGenerator part;
    ASSERT_TRUE(part.Plan(piece, nullptr, error)) << error;
    ASSERT_EQ(part.GetGames().size(), 100u);
    for (size_t k = 0; k < 100; k++) {
        EXPECT_EQ(part.GetGames()[k].m_nIndex, static_cast<int>(200 + k));
        EXPECT_EQ(part.GetGames()[k].m_Opening.m_strText,
                  whole.GetGames()[200 + k].m_Opening.m_strText);
    }

    // Another seed, other openings.
    SCorpusSettings other = settings;
    other.m_nSeed = 12;
    CCorpusGenerator otherPlan;
    ASSERT_TRUE(otherPlan.Plan(other, nullptr, error)) << error;
    int same = 0;
    for (size_t i = 0; i < 300; i++)
        same +=
            otherPlan.GetGames()[i].m_Opening.m_strText == whole.GetGames()[i].m_Opening.m_strText;
    EXPECT_LT(same, 30);
}

TEST(CorpusPlan, RunningOutOfDistinctOpeningsIsRefused) {
    // One ply has four moves, all of them different positions.
    SCorpusSettings settings;
    settings.m_nRandomPlies = 1;
    settings.m_nGames = 4;
    CCorpusGenerator plan;
    std::string error;
    ASSERT_TRUE(plan.Plan(settings, nullptr, error)) << error;
    settings.m_nGames = 5;
    EXPECT_FALSE(plan.Plan(settings, nullptr, error));
    EXPECT_NE(error.find("game 4 "), std::string::npos) << error; // the fifth, counted from 0
}

TEST(CorpusPlan, OpeningsFromAListMustBeEnoughAndDistinct) {
    std::vector<SMatchOpening> list(3);
    std::string error;
    ASSERT_TRUE(CEngineMatch::ParseOpening("f5d6c3d3c4", list[0], error));
    ASSERT_TRUE(CEngineMatch::ParseOpening("f5f6e6f4", list[1], error));
    ASSERT_TRUE(CEngineMatch::ParseOpening("f5d6c4d3c3", list[2], error)); // the first, transposed
    ASSERT_EQ(PositionOf(list[0]), PositionOf(list[2]));

    SCorpusSettings settings;
    settings.m_nGames = 2;
    CCorpusGenerator plan;
    ASSERT_TRUE(plan.Plan(settings, &list, error)) << error;
    ASSERT_EQ(plan.GetGames().size(), 2u);
    EXPECT_EQ(plan.GetGames()[1].m_Opening.m_strText, "f5f6e6f4");

    settings.m_nFirstGame = 1;
    settings.m_nGames = 2;
    EXPECT_FALSE(plan.Plan(settings, &list, error));
    EXPECT_NE(error.find("opening 3"), std::string::npos) << error;

    settings.m_nFirstGame = 0;
    settings.m_nGames = 4;
    EXPECT_FALSE(plan.Plan(settings, &list, error));
    EXPECT_NE(error.find("holds 3"), std::string::npos) << error;

    // Skipping repeats keeps the first of each position, in order, and the
    // whole list can then be planned.
    list.push_back(list[1]);
    ASSERT_TRUE(CEngineMatch::ParseOpening("f5d6c3", list.emplace_back(), error));
    EXPECT_EQ(CCorpusGenerator::DropRepeatedOpenings(list), 2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].m_strText, "f5d6c3d3c4");
    EXPECT_EQ(list[1].m_strText, "f5f6e6f4");
    EXPECT_EQ(list[2].m_strText, "f5d6c3");
    settings.m_nGames = 3;
    EXPECT_TRUE(plan.Plan(settings, &list, error)) << error;
}

TEST(CorpusPlan, WithoutAGameCountTheCommandPlaysEveryOpeningLeft) {
    const std::string dir = MakeTempDir("corpus-openings");
    const std::string path = dir + "/openings.txt";
    // Five openings, the third the first one transposed.
    WriteBytes(path, "f5d6c3d3c4\nf5f6e6f4\nf5d6c4d3c3\nf5d6c3\nf5f4\n");
    std::string out;
    EXPECT_EQ(RunCli("corpus --print-levels --level 5-7 --openings-file " + path +
                         " --skip-repeats --first-game 1",
                     out),
              0);
    // One level a line for each game (the note on the openings goes to
    // standard error, which RunCli collects too).
    std::istringstream lines(out);
    int levels = 0;
    for (std::string line; std::getline(lines, line);)
        levels += line == "5" || line == "6" || line == "7";
    EXPECT_EQ(levels, 3) << out;
    // A repeat that is not skipped is refused, and so is a start past the end.
    EXPECT_NE(RunCli("corpus --print-levels --openings-file " + path, out), 0);
    EXPECT_NE(RunCli("corpus --print-levels --openings-file " + path +
                         " --skip-repeats "
                         "--first-game 4",
                     out),
              0);
    RemoveTempDir(dir);
}

// ---- games ----

SCorpusSettings TinyRun() {
    SCorpusSettings settings;
    settings.m_nLevelLow = settings.m_nLevelHigh = 1;
    settings.m_nRandomPlies = 6;
    settings.m_nSeed = 2024;
    settings.m_nGames = 8;
    return settings;
}

// Plays the settings on jobs engines; stopAfter > 0 asks for a stop once
// that many games are done.
std::vector<std::string> PlayCorpus(const SCorpusSettings& settings, int jobs, int stopAfter = 0) {
    CCorpusGenerator generator;
    std::string error;
    EXPECT_TRUE(generator.Plan(settings, nullptr, error)) << error;
    EXPECT_TRUE(generator.Prepare(jobs, error)) << error;
    if (stopAfter > 0)
        generator.m_Progress = [&](int done, int) {
            if (done >= stopAfter)
                generator.RequestStop();
        };
    generator.Play();
    EXPECT_EQ(generator.GetFailure(), "");
    return generator.ReadyLines();
}

// Checks one corpus line: its form, the record as the record reader takes
// it back (colours by the letter case), a finished game and its difference.
::testing::AssertionResult IsCorpusLine(const std::string& line) {
    static const std::regex form("([A-Ha-h][1-8])+ -?[0-9]+");
    if (!std::regex_match(line, form))
        return ::testing::AssertionFailure() << "not a corpus line: '" << line << "'";
    const size_t space = line.find(' ');
    const std::string record = line.substr(0, space);
    CRecordReader reader;
    if (!reader.Read(record))
        return ::testing::AssertionFailure() << reader.GetErrorText();
    if (reader.GetMoves().size() * 2 != record.size())
        return ::testing::AssertionFailure() << "the reader stopped early";
    CRevBoard board;
    board.Init();
    for (size_t k = 0; k < reader.GetMoves().size(); k++) {
        const CRecordReader::Move& move = reader.GetMoves()[k];
        const bool capital = record[2 * k] >= 'A' && record[2 * k] <= 'H';
        if (capital != (move.m_nColour == BLACK))
            return ::testing::AssertionFailure() << "move " << k + 1 << " has the wrong case";
        board.Put(move.m_nSquare, move.m_nColour);
    }
    if (board.HasMove(BLACK) || board.HasMove(WHITE))
        return ::testing::AssertionFailure() << "the game is not over";
    if (std::stoi(line.substr(space + 1)) != board.m_nBlack - board.m_nWhite)
        return ::testing::AssertionFailure()
               << "difference " << line.substr(space + 1) << ", the board says "
               << board.m_nBlack - board.m_nWhite;
    return ::testing::AssertionSuccess();
}

TEST(CorpusGames, OneAndTwoJobsMakeTheSameValidDistinctLines) {
    const SCorpusSettings settings = TinyRun();
    const std::vector<std::string> one = PlayCorpus(settings, 1);
    ASSERT_EQ(one.size(), 8u);
    CCorpusGenerator plan;
    std::string error;
    ASSERT_TRUE(plan.Plan(settings, nullptr, error));
    std::set<std::string> distinct;
    for (size_t i = 0; i < one.size(); i++) {
        SCOPED_TRACE(one[i]);
        EXPECT_TRUE(IsCorpusLine(one[i]));
        // Line i is game i: it starts with that game's opening.
        const std::string opening = plan.GetGames()[i].m_Opening.m_strText;
        EXPECT_EQ(std::equal(opening.begin(), opening.end(), one[i].begin(),
                             [](char a, char b) { return a == std::tolower(b); }),
                  true);
        distinct.insert(one[i]);
    }
    EXPECT_EQ(distinct.size(), one.size());

    EXPECT_EQ(PlayCorpus(settings, 2), one);
    EXPECT_EQ(PlayCorpus(settings, 2), one);

    // A piece of the sequence is the same games.
    SCorpusSettings piece = settings;
    piece.m_nFirstGame = 5;
    piece.m_nGames = 3;
    EXPECT_EQ(PlayCorpus(piece, 2), std::vector<std::string>(one.begin() + 5, one.end()));
}

TEST(CorpusGames, TheEnginesReadTheDataSetTheSettingsName) {
    SCorpusSettings settings = TinyRun();
    settings.m_strDataDir = ::testing::TempDir() + "no-such-set";
    CCorpusGenerator generator;
    std::string error;
    ASSERT_TRUE(generator.Plan(settings, nullptr, error)) << error;
    EXPECT_FALSE(generator.Prepare(1, error));
    EXPECT_NE(error.find(settings.m_strDataDir + "/book.dat"), std::string::npos) << error;
    EXPECT_NE(error.find(settings.m_strDataDir + "/perf.dat"), std::string::npos) << error;
}

TEST(CorpusGames, AStoppedRunKeepsAPrefixOfTheFullRun) {
    const SCorpusSettings settings = TinyRun();
    const std::vector<std::string> full = PlayCorpus(settings, 2);
    // One job: nothing is in play when the third game ends, so exactly three.
    const std::vector<std::string> stopped = PlayCorpus(settings, 1, 3);
    EXPECT_EQ(stopped, std::vector<std::string>(full.begin(), full.begin() + 3));
    // Two jobs: the game in play is cut off, and a game finished after a gap
    // is not kept.
    const std::vector<std::string> cut = PlayCorpus(settings, 2, 3);
    ASSERT_LT(cut.size(), full.size());
    EXPECT_EQ(cut,
              std::vector<std::string>(full.begin(), full.begin() + static_cast<long>(cut.size())));

    const std::string dir = MakeTempDir("corpus");
    ASSERT_FALSE(dir.empty());
    std::string error;
    ASSERT_TRUE(CCorpusGenerator::WriteCorpus(dir + "games.txt", stopped, error)) << error;
    std::string expected;
    for (const std::string& line : stopped)
        expected += line + "\n";
    EXPECT_EQ(ReadBytes(dir + "games.txt"), expected);
    RemoveTempDir(dir);
}

// ---- writing ----

TEST(CorpusFile, AWriteThatCannotBeMadeIsReportedAndLeavesNoFile) {
    const std::string dir = MakeTempDir("corpus");
    ASSERT_FALSE(dir.empty());
    WriteBytes(dir + "plain", "x");
    std::filesystem::create_directory(dir + "folder");
    const std::vector<std::string> lines = {"F5d6C3d3C4 2"};
    for (const std::string& path :
         {dir + "missing/games.txt", dir + "plain/games.txt", dir + "folder"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(CCorpusGenerator::WriteCorpus(path, lines, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    // Nothing beside the two entries made above: no target, no temporary file.
    int entries = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(ReadBytes(dir + "plain"), "x");
    RemoveTempDir(dir);
}

} // namespace
