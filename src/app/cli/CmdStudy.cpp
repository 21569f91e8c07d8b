// pelmora-cli study: the study dialog's commands without a window. The words
// after "study" are commands run in order on one study object, so a command
// that changes the book or the statistics can be followed by "save":
//   pelmora-cli study perf-register games.txt book-register games.txt save
// Data files are those beside the executable, as for the dialog. Progress and
// messages go to standard error; the exit code is 0 when every command
// succeeded. Ctrl-C ends a running self-play or test; the commands after it
// still run (so "selfplay save" keeps what was learnt).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "study/BookStudy.h"
#include "study/StudyView.h"
#include "training/StatDir.h"

namespace {

// Written by the signal handler and polled in Pump, hence volatile sig_atomic_t, the type a
// handler may portably store to. RunStudy clears it once before the first command, so after Ctrl-C
// it stays set for the rest of the command line.
volatile std::sig_atomic_t g_bInterrupted = 0;

// Only sets the flag, because hardly anything else is allowed inside a signal handler; Pump calls
// StopRun later in the normal flow of the program.
void OnInterrupt(int) {
    g_bInterrupted = 1;
}

// Messages to standard error; remembers the last text.
class CCliMessages : public IMessageHandler {
  public:
    // Nobody is there to answer, so questions with Yes/No buttons get Yes and all other boxes get
    // OK. The mask picks the button set out of type, which can carry other flags as well.
    int Show(const std::string& text, const std::string&, unsigned type) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        m_strLast = text;
        const unsigned buttons = type & MB_BUTTON_MASK;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    // RunOne clears this before a test and compares it afterwards to learn whether the test ran to
    // its end.
    std::string m_strLast;
};

// A line on standard error whenever a game or a test is finished.
class CCliStudyView : public IStudyView {
  public:
    // Prints only when the game count differs from the last one shown, so repeated updates within
    // a game stay silent. The time is split by integer division: 3725 seconds gives 3725/3600 = 1,
    // 62 % 60 = 2 and 3725 % 60 = 5, printed as 1:02:05.
    void ShowMembers(const CBookStudy& study) override {
        if (!study.IsRunning() || study.m_nGame == m_nShownGame)
            return;
        m_nShownGame = study.m_nGame;
        const int seconds =
            static_cast<int>(const_cast<CBookStudy&>(study).m_timeStart.GetSeconds());
        if (study.m_nRunMode == CBookStudy::RUN_LEARN)
            std::fprintf(stderr, "games %d  %d:%02d:%02d  hash %s\n", study.m_nGame, seconds / 3600,
                         seconds / 60 % 60, seconds % 60, study.m_strHash.c_str());
        else
            std::fprintf(stderr, "test %d  %d:%02d:%02d\n", study.m_nGame, seconds / 3600,
                         seconds / 60 % 60, seconds % 60);
    }
    void EnableControls(bool) override {}
    // There are no controls to read, so the settings RunOne has put into the study stay as they
    // are.
    bool TakeControls(CBookStudy&) override { return true; }
    // -1 matches no real count, so a count of 0 is shown too. RunStudy resets it before each
    // command; otherwise a run starting at the count last shown would skip that line.
    int m_nShownGame = -1;
};

// Borrowed pointers to the locals of RunStudy; nothing is owned here, and they are valid only
// inside the block that holds the study.
struct SStudyCli {
    CBookStudy* m_pStudy;
    CMessageQueue* m_pQueue;
    CCliMessages* m_pMessages;
    CCliStudyView* m_pView;
};

// Forwards the engine's reports until the run ends, Ctrl-C, or games are played.
void Pump(SStudyCli& cli, int games) {
    CBookStudy& study = *cli.m_pStudy;
    while (study.IsRunning()) {
        // Checked before each wait. A limit of 0 means none: self-play then runs until Ctrl-C, and
        // a test until it ends by itself. With a limit of 3 the run is stopped on the first pass
        // that finds m_nGame at 3 or more.
        if (g_bInterrupted || (games > 0 && study.m_nGame >= games)) {
            study.StopRun();
            break;
        }
        PostedMessage message;
        // The wait has a timeout so that the loop gets back to the interrupt flag and the game
        // limit even while the engine posts nothing.
        if (cli.m_pQueue->GetMessage(message, 200))
            study.OnEngineMessage(message.m_nMessage, message.m_wParam, message.m_lParam);
    }
}

// RunStudy splits the command line at these names wherever they stand, so a file name or note
// spelled exactly like one starts a new command. A new command needs its name here and a branch in
// RunOne.
bool IsCommand(const std::string& word) {
    static const char* const kCommands[] = {
        "selfplay",         "perf-register", "book-register", "save",         "write-text",
        "regression-files", "regression",    "endgame-test",  "midgame-test", "bench-board"};
    for (const char* command : kCommands) {
        if (word == command)
            return true;
    }
    return false;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: pelmora-cli study COMMAND [ARGS] [COMMAND [ARGS]]...\n"
        "  selfplay [--games N] [--level L] [--record FILE]   (until Ctrl-C without --games)\n"
        "  perf-register FILE | book-register FILE [--moves K] | save | write-text\n"
        "    (--moves: the first K moves of each line, 0 all; default %d)\n"
        "  regression-files FILE [--stat-dir DIR] | regression [--stat-dir DIR] [--fit "
        "plain|floors]\n"
        "  endgame-test | midgame-test [--count N] [--note TEXT]\n"
        "  bench-board\n",
        CBookStudy::kBookMoves);
    // 2 stands for a wrong command line; a command that ran and failed gives 1.
    return 2;
}

// One command with its options.
struct SStudyCommand {
    std::string m_strName;
    std::string m_strFile;
    int m_nGames = 0;
    // -1 leaves the study's own test count in place.
    int m_nCount = -1;
    int m_nLevel = 0;
    std::string m_strStatDir;
    bool m_bFloors = false; // regression --fit floors
    std::string m_strNote;
    // Tells an empty note given on purpose from no note at all; only a given one replaces
    // m_strChange.
    bool m_bNote = false;
    std::string m_strRecord;
    int m_nMoves = -1; // book-register --moves: moves of each line (0 all), -1 the default
};

// Fills one command from its words, false meaning the usage text. Texts starting as kCliUnset show
// whether the option was given. Only --moves and --fit are tied to their command; the other
// options are accepted with any command and have no effect where RunOne doesn't read them.
bool Parse(const std::string& name, const std::vector<std::string>& words, SStudyCommand& out) {
    out.m_strName = name;
    std::string games = kCliUnset, level = kCliUnset, count = kCliUnset, note = kCliUnset,
                fit = kCliUnset, moves = kCliUnset;
    std::vector<std::string> plain;
    const std::string problem = ReadOptions(words,
                                            {{"--games", &games},
                                             {"--level", &level},
                                             {"--count", &count},
                                             {"--note", &note},
                                             {"--stat-dir", &out.m_strStatDir},
                                             {"--fit", &fit},
                                             {"--record", &out.m_strRecord},
                                             {"--moves", &moves}},
                                            &plain);
    if (!problem.empty())
        return false;
    if ((games != kCliUnset && !ParseIntArg(games, 1, 100000000, out.m_nGames)) ||
        (level != kCliUnset && !ParseIntArg(level, 1, 11, out.m_nLevel)) ||
        (count != kCliUnset && !ParseIntArg(count, 1, 1000, out.m_nCount)))
        return false;
    // 0 is a valid value here (whole lines), which is why the default in SStudyCommand is -1 and
    // RunOne tests for >= 0.
    if (moves != kCliUnset && (name != "book-register" || !ParseIntArg(moves, 0, 60, out.m_nMoves)))
        return false;
    if (fit != kCliUnset) {
        if (name != "regression" || (fit != "plain" && fit != "floors"))
            return false;
        out.m_bFloors = fit == "floors";
    }
    if (note != kCliUnset) {
        out.m_strNote = note;
        out.m_bNote = true;
    }
    const bool needsFile =
        name == "perf-register" || name == "book-register" || name == "regression-files";
    // Exactly one plain word for the commands that read a file and none for the others, so a stray
    // word is refused rather than ignored.
    if (plain.size() != (needsFile ? 1u : 0u))
        return false;
    if (needsFile)
        out.m_strFile = plain[0];
    return true;
}

// Runs one command; answers whether it succeeded.
bool RunOne(SStudyCli& cli, const SStudyCommand& c) {
    // All commands share this study, so a book length, test count, note or record file set by one
    // command still holds for later ones that don't give their own.
    CBookStudy& study = *cli.m_pStudy;
    const std::string& command = c.m_strName;
    bool ok = false;
    if (command == "selfplay") {
        // Assigned every time, unlike the other settings: a selfplay without --level goes back to
        // 0 even after one that gave a level.
        study.m_nLearnLevel = c.m_nLevel;
        if (!c.m_strRecord.empty())
            study.m_strRecordFile = c.m_strRecord;
        ok = study.StartLearning();
        if (ok) {
            // StartLearning only starts the run; the games advance while Pump forwards messages.
            // ok stays true when Ctrl-C ends it, so a following save is still carried out.
            Pump(cli, c.m_nGames);
            std::fprintf(stderr, "%d games in %.1f s\n", study.m_nGame,
                         study.m_timeStart.GetSeconds());
        }
    } else if (command == "perf-register") {
        ok = study.RegisterPerf(c.m_strFile);
    } else if (command == "book-register") {
        if (c.m_nMoves >= 0)
            study.m_nBookMoves = c.m_nMoves;
        ok = study.RegisterBook(c.m_strFile);
        std::fprintf(stderr, "%s\n", study.m_strBook.c_str());
    } else if (command == "save") {
        ok = study.SaveAll();
    } else if (command == "write-text") {
        ok = study.WriteTextAll();
    } else if (command == "regression-files" || command == "regression") {
        const std::string dir =
            c.m_strStatDir.empty() ? GetDefaultStatDir() : PrepareStatDir(c.m_strStatDir);
        // An empty name means that no usable directory was found, and the study isn't called at
        // all.
        if (dir.empty())
            ok = false;
        else if (command == "regression")
            ok = study.RunRegression(dir, c.m_bFloors);
        else
            ok = study.MakeRegressionFiles(c.m_strFile, dir);
    } else if (command == "endgame-test" || command == "midgame-test") {
        if (c.m_nCount > 0)
            study.m_nTestCount = c.m_nCount;
        if (c.m_bNote)
            study.m_strChange = c.m_strNote;
        // Without this, the closing message of an earlier test would make a later, interrupted one
        // count as finished.
        cli.m_pMessages->m_strLast.clear();
        ok = study.RunPerformanceTest(command == "endgame-test" ? CBookStudy::RUN_END_TEST
                                                                : CBookStudy::RUN_MID_TEST);
        if (ok) {
            Pump(cli, 0);
            // RunPerformanceTest only tells that the test started. Success is read from the last
            // message shown, compared as exact text, so this string must change together with the
            // study's wording.
            ok = cli.m_pMessages->m_strLast == "計測終了";
        }
    } else if (command == "bench-board") {
        double put = 0, undo = 0;
        study.RunBoardBenchmark(&put, &undo);
        // The measured times are the result and go to standard output, apart from the progress on
        // standard error.
        std::printf("copy+put %.6f s, put+undo %.6f s (1,000,001 rounds each)\n", put, undo);
        ok = true;
    }
    return ok;
}

int RunStudy(const std::vector<std::string>& args) {
    // Split the words into commands with their options, and check them all first.
    std::vector<std::pair<std::string, std::vector<std::string>>> words;
    // "perf-register a.txt save" becomes {perf-register, [a.txt]} and {save, []}. A word before
    // the first command belongs to nothing and ends in the usage text.
    for (const std::string& word : args) {
        if (IsCommand(word))
            words.push_back({word, {}});
        else if (words.empty())
            return Usage();
        else
            words.back().second.push_back(word);
    }
    if (words.empty())
        return Usage();
    // Parsing everything before running means that a slip in the last command shows at once, not
    // after hours of self-play.
    std::vector<SStudyCommand> commands(words.size());
    for (size_t i = 0; i < words.size(); i++) {
        if (!Parse(words[i].first, words[i].second, commands[i]))
            return Usage();
    }

    CCliMessages messages;
    // Installed before the study is built, so that messages from its constructor are caught too.
    IMessageHandler* previous = SetMessageHandler(&messages);
    CMessageQueue queue;
    CCliStudyView view;
    int code = 0;
    {
        // The block ends the study's life before the message handler is put back, while the queue
        // and view it points to still exist.
        CBookStudy study(&view, &queue);
        SStudyCli cli{&study, &queue, &messages, &view};
        g_bInterrupted = 0;
        void (*oldHandler)(int) = std::signal(SIGINT, OnInterrupt);
        for (const SStudyCommand& command : commands) {
            view.m_nShownGame = -1;
            // The first failure ends the chain, so a save after a failed command is not carried
            // out.
            if (!RunOne(cli, command)) {
                std::fprintf(stderr, "study %s failed\n", command.m_strName.c_str());
                code = 1;
                break;
            }
        }
        std::signal(SIGINT, oldHandler);
        // Reached after a failure as well, since the loop is left by break and not by return.
        study.OnClose();
    }
    // messages is a local object, so the handler must not keep pointing to it after the return.
    SetMessageHandler(previous);
    return code;
}

} // namespace

// The constructor enters the command in the registry before main looks up the name.
static CCliCommand
    g_Study("study",
            "study selfplay [--games N] | perf-register FILE | book-register FILE [--moves K] | "
            "save | "
            "write-text | regression-files FILE [--stat-dir DIR] | regression [--stat-dir DIR] | "
            "endgame-test|midgame-test [--count N] [--note TEXT] | bench-board  (chainable)",
            RunStudy);
