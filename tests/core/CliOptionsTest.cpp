// The one reader of pelmora-cli's options, and the commands that read through
// it: a wrong word gets the command's own message and exit code 2 before
// anything runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/cli/CliArgs.h"

using namespace test_support;

namespace {

struct ReadCase {
    std::vector<std::string> args;
    bool plainWords;     // the command takes words that are not options
    const char* problem; // what ReadOptions answers
    const char* wrong;   // the option or word it names
    const char* read;    // level|quiet|board words|plain words after reading
};

TEST(CliOptionsTest, ReadsValuesSwitchesAndWordsAndNamesWhatIsWrong) {
    const ReadCase cases[] = {
        {{"--level", "3", "file", "--quiet", "--board", "b", "s"}, true, "", "", "3|1|b s|file"},
        {{"--level=4", "--board=b", "s"}, false, "", "", "4||b s|"},
        {{"--level", "3", "--level", "5"}, false, "", "", "5|||"},
        {{"--level", "--quiet"}, false, "", "", "--quiet|||"},
        {{"--level"}, false, "option --level needs a value", "--level", "|||"},
        {{"--board", "b"}, false, "option --board needs a value", "--board", "|||"},
        {{"--bogus"}, false, "option --bogus needs a value", "--bogus", "|||"},
        {{"--bogus", "1"}, false, "unknown option '--bogus'", "--bogus", "|||"},
        {{"--bogus=1"}, false, "unknown option '--bogus'", "--bogus=1", "|||"},
        {{"--quiet=1"}, false, "option --quiet takes no value", "--quiet=1", "|||"},
        {{"--level", "3", "file"}, false, "unexpected argument 'file'", "file", "3|||"},
    };
    for (const ReadCase& c : cases) {
        std::string level, quiet, board[2], wrong;
        std::vector<std::string> plain;
        const std::string problem = ReadOptions(
            c.args, {{"--level", &level}, {"--quiet", &quiet, 0}, {"--board", board, 2}},
            c.plainWords ? &plain : nullptr, &wrong);
        std::string read =
            level + "|" + quiet + "|" + (board[0].empty() ? "" : board[0] + " " + board[1]) + "|";
        for (const std::string& word : plain)
            read += word;
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(wrong, c.wrong);
        EXPECT_EQ(read, c.read);
    }
}

const std::string kStart = "---------------------------OX------XO---------------------------";

TEST(CliOptionsTest, ThinkNamesTheWrongWord) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "give either --record or --board"},
        {"--level", "--level takes 1 to 11"},
        {"--level 12 --board " + kStart + " X", "--level takes 1 to 11"},
        {"--level 99 foo", "--level takes 1 to 11"},
        {"foo --level 99", "unknown argument 'foo'"},
        {"--book-mode 6", "--book-mode takes 0 to 5"},
        {"--record", "--record takes a text record"},
        {"--board " + kStart, "--board takes BOARD and SIDE"},
        {"--exact --winloss --board " + kStart + " X", "--exact and --winloss exclude each other"},
        {"--fast", "unknown argument '--fast'"},
        {"--exact=1", "unknown argument '--exact=1'"},
        {"--bogus=2", "unknown argument '--bogus=2'"},
        {"--record f5 --board " + kStart + " X", "give either --record or --board"},
    };
    for (const auto& [words, problem] : cases) {
        std::string out;
        EXPECT_EQ(RunCli("think " + words, out), 2) << words;
        EXPECT_EQ(out.rfind(std::string("pelmora-cli think: ") + problem + "\n", 0), 0u)
            << words << "\n"
            << out;
    }
    std::string out;
    EXPECT_EQ(RunCli("think --level 1 --book-mode 0 --all-moves --board " + kStart + " X", out), 0)
        << out;
    EXPECT_NE(out.find("\nd3 "), std::string::npos) << out;
}

TEST(CliOptionsTest, StudyChecksEveryCommandBeforeRunningAny) {
    const char* const wrong[] = {
        "",
        "--games 3 selfplay", // an option before any command
        "selfplay --games",   // no value
        "selfplay --games 0", // out of range
        "selfplay --level 12",
        "midgame-test --count x",
        "save --bogus 1",               // not an option of study
        "perf-register",                // the file missing
        "regression-files a.txt b.txt", // one file too many
        "save extra",
        "regression --fit best",          // plain or floors only
        "regression-files a --fit plain", // the fit belongs to regression
        "bench-board save --games 3x",    // the second command is wrong: nothing runs
        "book-register a.txt --moves 61", // 0 (all) to 60 moves of each line
        "book-register a.txt --moves x",
        "perf-register a.txt --moves 30", // the limit belongs to book-register
    };
    for (const char* words : wrong) {
        std::string out;
        EXPECT_EQ(RunCli(std::string("study ") + words, out), 2) << words;
        EXPECT_EQ(out.rfind("usage: pelmora-cli study", 0), 0u) << words << "\n" << out;
    }
    std::string out;
    EXPECT_EQ(RunCli("study bench-board --count 3 --note 'a note'", out), 0) << out;
    EXPECT_NE(out.find("copy+put"), std::string::npos) << out;
}

} // namespace
