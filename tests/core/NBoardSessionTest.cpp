// The NBoard engine: scripted sessions as a GUI sends them, run on string
// streams with the real engine - a game played move by move, a game with a
// pass (set game, go, hint and analyze checked against the plain solver), a
// hint at low depth and from the book, searches stopped by ping and by a new
// game, commands that are wrong or unknown - and one session of the real
// pelmora-cli nboard on a file.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PlainSolver.h"
#include "game/NBoardSession.h"

#include "TestSupport.h"

using namespace test_support;

namespace {

const char kStartBoard[] =
    "BO[8 ---------------------------O*------*O--------------------------- *]";

// Sixteen moves out of the book, black to move.
const char kOpening[] =
    "B[F5]W[D6]B[C3]W[D3]B[C4]W[F4]B[F6]W[F3]B[E6]W[E7]B[D7]W[G6]B[D8]W[C5]B[C6]W[C7]";
// Another game out of the book, white to move.
const char kOther[] = "B[F5]W[F6]B[E6]W[F4]B[C3]";
// A whole game from random moves in which white passes after its 25th move
// (the 50th entry, with 11 empty squares); black ends it on a5.
const char kPassGame[] = "B[D3]W[C5]B[F6]W[E3]B[C3]W[B3]B[B6]W[G7]B[C2]W[D2]B[A4]W[C1]B[E2]W[F5]B["
                         "D1]W[F2]B[D6]W[C4]B[G5]"
                         "W[A2]B[F4]W[F3]B[G2]W[D7]B[B1]W[E6]B[G6]W[G1]B[F1]W[A7]B[D8]W[E1]B[F7]W["
                         "G4]B[H8]W[G8]B[A3]W[C7]"
                         "B[B5]W[A6]B[A1]W[H2]B[E7]W[C6]B[H1]W[B4]B[B8]W[B7]B[B2]W[PA]B[H3]W[G3]B["
                         "E8]W[F8]B[H4]W[C8]B[A8]"
                         "W[H5]B[H7]W[H6]B[A5]";

std::string Ggf(const std::string& moves) {
    return "(;GM[Othello]PC[test]PB[a]PW[b]TI[15:00]TY[8]" + std::string(kStartBoard) + moves +
           ";)";
}

// The first count entries of a GGF move list ("B[F5]W[PA]..."), as "F5", "PA".
std::vector<std::string> Entries(const std::string& moves, size_t count = 1000) {
    std::vector<std::string> entries;
    for (size_t i = moves.find('['); i != std::string::npos && entries.size() < count;
         i = moves.find('[', i + 1))
        entries.push_back(moves.substr(i + 1, 2));
    return entries;
}

std::string Prefix(const std::string& moves, size_t count) {
    std::string prefix;
    size_t i = 0;
    for (size_t n = 0; n < count; n++)
        i = moves.find(']', i) + 1;
    return moves.substr(0, i);
}

// A position of a game: the two sides as bitboards, the side to move first.
struct SPlain {
    uint64_t m_nOwn, m_nOpp;
    int m_nColour;
};

// The position after the entries of a move list, passes played as moves.
SPlain PositionAfter(const std::vector<std::string>& entries) {
    SPlain p{(1ULL << 28) | (1ULL << 35), (1ULL << 27) | (1ULL << 36), BLACK};
    for (const std::string& entry : entries) {
        if (entry != "PA") {
            const int s = ParseSquare(entry.c_str());
            const uint64_t flips = CPlainSolver::Flips(p.m_nOwn, p.m_nOpp, s);
            EXPECT_NE(flips, 0u) << entry;
            p.m_nOwn |= flips | (1ULL << s);
            p.m_nOpp &= ~flips;
        }
        std::swap(p.m_nOwn, p.m_nOpp);
        p.m_nColour = 3 - p.m_nColour;
    }
    return p;
}

bool IsLegal(const SPlain& p, const std::string& move) {
    const int s = ParseSquare(move.c_str());
    return move.size() == 2 && s >= 0 && CPlainSolver::Flips(p.m_nOwn, p.m_nOpp, s) != 0;
}

int Solve(const SPlain& p) {
    CPlainSolver plain;
    return plain.SolveDeep(p.m_nOwn, p.m_nOpp);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines,
                                  const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

// "=== F5/eval/time": the move, the eval ("" when left out) and whether the form is right.
struct SAnswer {
    std::string m_strMove, m_strEval;
    bool m_bForm;
};
SAnswer Answer(const std::string& line) {
    static const std::regex form(R"(=== ([A-H][1-8])/(-?[0-9]*)/[0-9]+\.[0-9][0-9])");
    std::smatch m;
    if (!std::regex_match(line, m, form))
        return {"", "", false};
    return {m[1], m[2], true};
}

// "search PV eval 0 depth": the PV, the eval and the depth.
struct SSearchLine {
    std::string m_strPv;
    int m_nEval;
    std::string m_strDepth;
};
std::vector<SSearchLine> SearchLines(const std::vector<std::string>& lines) {
    static const std::regex form(
        R"(search ([A-H][1-8]|PA)((?:-(?:[A-H][1-8]|PA))*) (-?[0-9]+) 0 ([0-9]+%?W?))");
    std::vector<SSearchLine> found;
    for (const std::string& line : Starting(lines, "search ")) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, form)) << line;
        if (!m.empty())
            found.push_back({m[1].str() + m[2].str(), std::stoi(m[3]), m[4]});
    }
    return found;
}

class NBoardSessionTest : public SharedEngineTest {
  protected:
    // Runs a session on script; its output lines, its error text in m_strErr.
    std::vector<std::string> Run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        {
            CWatchdog watchdog(120, "an NBoard session");
            CNBoardSession session(*s_pEngine, out, err);
            session.Run(in);
        }
        m_strErr = err.str();
        return Lines(out.str());
    }

    std::string m_strErr;
};

TEST_F(NBoardSessionTest, PlaysAGameAsTheGuiSendsIt) {
    const std::vector<std::string> out = Run("nboard 2\nset depth 2\nset game " + Ggf(kOpening) +
                                             "\nping 1\ngo\nmove C8/0.50/1.2\ngo\nlearn\n");
    EXPECT_EQ(m_strErr, "");
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], "set myname Pelmora");
    EXPECT_EQ(out[1], "pong 1");
    EXPECT_EQ(out.back(), "learned");
    EXPECT_EQ(Starting(out, "nodestats ").size(), 2u);
    const std::vector<std::string> answers = Starting(out, "=== ");
    ASSERT_EQ(answers.size(), 2u);
    // The engine does not play its move: the second answer is for white after c8.
    const std::vector<std::string> line = Entries(kOpening);
    std::vector<std::string> afterC8 = line;
    afterC8.push_back("C8");
    const SAnswer first = Answer(answers[0]), second = Answer(answers[1]);
    EXPECT_TRUE(first.m_bForm) << answers[0];
    EXPECT_TRUE(second.m_bForm) << answers[1];
    EXPECT_TRUE(IsLegal(PositionAfter(line), first.m_strMove)) << answers[0];
    EXPECT_TRUE(IsLegal(PositionAfter(afterC8), second.m_strMove)) << answers[1];
    EXPECT_FALSE(first.m_strEval.empty());
}

TEST_F(NBoardSessionTest, PassesAreMovesAsTheGuiCountsThem) {
    // Level 4 solves exactly from 11 empty squares, the position of the pass.
    const std::vector<std::string> all = Entries(kPassGame);
    ASSERT_EQ(all.size(), 61u);
    ASSERT_EQ(all[49], "PA");
    const SPlain mustPass = PositionAfter(Entries(kPassGame, 49));
    const SPlain passed = PositionAfter(Entries(kPassGame, 50));

    // The game up to white's pass, not written: white is to move and passes.
    std::vector<std::string> out =
        Run("nboard 2\nset depth 4\nset game " + Ggf(Prefix(kPassGame, 49)) +
            "\ngo\nhint 3\nmove PA\nhint 1\ngo\n");
    EXPECT_EQ(m_strErr, "");
    std::vector<std::string> answers = Starting(out, "=== ");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], "=== PA");
    EXPECT_TRUE(IsLegal(passed, Answer(answers[1]).m_strMove)) << answers[1];
    std::vector<SSearchLine> hints = SearchLines(out);
    ASSERT_EQ(hints.size(), 2u);
    // The pass, then black's best move: one line, valued for white.
    EXPECT_EQ(hints[0].m_strPv.substr(0, 3), "PA-");
    EXPECT_TRUE(IsLegal(passed, hints[0].m_strPv.substr(3))) << hints[0].m_strPv;
    EXPECT_EQ(hints[0].m_nEval, Solve(mustPass));
    EXPECT_EQ(hints[0].m_strDepth, "100%");
    EXPECT_EQ(hints[1].m_nEval, Solve(passed));
    EXPECT_EQ(hints[1].m_strDepth, "100%");

    // The pass written: black is to move. The whole game: every position
    // analysed, the pass counted, the last eleven solved.
    out = Run("set depth 4\nset game " + Ggf(Prefix(kPassGame, 50)) + "\ngo\n");
    answers = Starting(out, "=== ");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(IsLegal(passed, Answer(answers[0]).m_strMove)) << answers[0];
    out = Run("set depth 4\nset game " + Ggf(kPassGame) + "\nanalyze\n");
    EXPECT_EQ(m_strErr, "");
    const std::vector<std::string> analysis = Starting(out, "analysis ");
    ASSERT_EQ(analysis.size(), 62u);
    EXPECT_EQ(out.back(), "status");
    for (int k = 61, i = 0; k >= 0; k--, i++) {
        int movesMade = -1, eval = 0;
        ASSERT_EQ(std::sscanf(analysis[static_cast<size_t>(i)].c_str(), "analysis %d %d",
                              &movesMade, &eval),
                  2);
        EXPECT_EQ(movesMade, k);
        const SPlain p = PositionAfter(Entries(kPassGame, static_cast<size_t>(k)));
        if (64 - CPlainSolver::Count(p.m_nOwn | p.m_nOpp) <= 11) {
            EXPECT_EQ(eval, Solve(p)) << analysis[static_cast<size_t>(i)];
        }
    }
}

TEST_F(NBoardSessionTest, HintAtLowDepthGivesTheBestMovesThenStatus) {
    const SPlain position = PositionAfter(Entries(kOpening));
    const std::string game = "nboard 2\nset depth 2\nset game " + Ggf(kOpening) + "\n";
    const std::vector<std::string> three = Run(game + "hint 3\n");
    const std::vector<std::string> every = Run(game + "hint 60\n");
    EXPECT_EQ(m_strErr, "");
    const std::vector<SSearchLine> best = SearchLines(three), all = SearchLines(every);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(all.size(), static_cast<size_t>(CPlainSolver::Count(
                              CPlainSolver::MoveMask(position.m_nOwn, position.m_nOpp))));
    for (size_t i = 0; i < all.size(); i++) {
        EXPECT_TRUE(IsLegal(position, all[i].m_strPv)) << all[i].m_strPv;
        EXPECT_EQ(all[i].m_strDepth, "2");
        if (i > 0) {
            EXPECT_GE(all[i - 1].m_nEval, all[i].m_nEval);
        }
        if (i < best.size()) {
            EXPECT_EQ(best[i].m_nEval, all[i].m_nEval);
            EXPECT_EQ(best[i].m_strDepth, "2");
        }
    }
    EXPECT_EQ(three.back(), "status");
    EXPECT_EQ(three[three.size() - 2].compare(0, 10, "nodestats "), 0);

    // In the book: its moves, then status.
    const std::vector<std::string> book =
        Run("nboard 2\nset depth 2\nset game " + Ggf("B[F5]") + "\nhint 2\n");
    const std::vector<std::string> bookLines = Starting(book, "book ");
    ASSERT_GE(bookLines.size(), 1u);
    EXPECT_LE(bookLines.size(), 2u);
    EXPECT_TRUE(SearchLines(book).empty());
    for (const std::string& line : bookLines) {
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(book [A-H][1-8] -?[0-9]+ [0-9]+ 0)")))
            << line;
        EXPECT_TRUE(IsLegal(PositionAfter({"F5"}), line.substr(5, 2))) << line;
    }
    EXPECT_EQ(book.back(), "status");
}

TEST_F(NBoardSessionTest, PingAndANewGameStopTheSearch) {
    // A deep search, stopped by ping at once: nothing of it is sent, the pong
    // is; the next hint answers at its own depth.
    std::vector<std::string> out = Run("nboard 2\nset depth 20\nset game " + Ggf(kOpening) +
                                       "\nhint 5\nping 7\nset depth 1\nhint 1\n");
    EXPECT_EQ(m_strErr, "");
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[1], "pong 7");
    std::vector<SSearchLine> hints = SearchLines(out);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].m_strDepth, "1");
    EXPECT_EQ(Starting(out, "status").size(), 1u);

    // A new game while the engine thinks about the old one: one answer, for the new game.
    out = Run("nboard 2\nset depth 20\nset game " + Ggf(kOpening) + "\ngo\nset game " +
              Ggf(kOther) + "\nset depth 1\ngo\n");
    EXPECT_EQ(m_strErr, "");
    const std::vector<std::string> answers = Starting(out, "=== ");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(IsLegal(PositionAfter(Entries(kOther)), Answer(answers[0]).m_strMove))
        << answers[0];
}

TEST_F(NBoardSessionTest, WrongAndUnknownCommandsAreReportedAndChangeNothing) {
    const std::vector<std::string> wrong = {
        "bogus 1",
        "set colour 3",
        "set depth deep",
        "move Z9",
        "move A1/1.0/2.0",
        "move PA",
        "hint",
        "set game (;GM[Othello]" + std::string(kStartBoard) + "B[A1];)",
        "set game (;GM[Othello]BO[8 " + std::string(64, '-') + " *];)",
        "nboard 1",
    };
    std::string script =
        "nboard 2\nset depth 1\nset game " + Ggf(kOpening) + "\nset contempt 100\n";
    for (const std::string& line : wrong)
        script += line + "\n";
    const std::vector<std::string> out = Run(script + "ping 3\ngo\n");
    const std::vector<std::string> errors = Lines(m_strErr);
    ASSERT_EQ(errors.size(), wrong.size()) << m_strErr;
    EXPECT_EQ(errors[0], "nboard: unknown command 'bogus'");
    for (size_t i = 0; i < errors.size(); i++)
        EXPECT_EQ(errors[i].compare(0, 8, "nboard: "), 0) << wrong[i];
    EXPECT_EQ(Starting(out, "pong 3").size(), 1u);
    const std::vector<std::string> answers = Starting(out, "=== ");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(IsLegal(PositionAfter(Entries(kOpening)), Answer(answers[0]).m_strMove))
        << answers[0];
}

TEST(NBoardCommandTest, RunsASessionFromAFile) {
    const std::string dir = MakeTempDir("nboard-");
    ASSERT_FALSE(dir.empty());
    WriteBytes(dir + "session.txt",
               "nboard 2\nset depth 1\nset game " + Ggf(kOpening) + "\nping 1\ngo\n");
    std::string out;
    EXPECT_EQ(RunCli("nboard < " + dir + "session.txt", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 4u) << out;
    EXPECT_EQ(lines[0], "set myname Pelmora");
    EXPECT_EQ(lines[1], "pong 1");
    EXPECT_TRUE(Answer(lines[3]).m_bForm) << lines[3];
    RemoveTempDir(dir);
}

} // namespace
