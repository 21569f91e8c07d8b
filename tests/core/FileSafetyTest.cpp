// Files and the failures around them: every reader of a file the user names
// refuses a named pipe at once instead of waiting for a writer, and every
// writer, on a full disk and on a read-only file system, fails with its
// message and leaves the old file byte for byte (no partial file, no fragment
// of a line, no temporary file).
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "StudyFixture.h"
#include "book/Book.h"
#include "eval/RevPerfSet.h"
#include "eval/RevPerfSet2.h"
#include "platform/FileAccess.h"
#include "platform/MessageTarget.h"
#include "records/PelmoraDoc.h"
#include "records/RecordFile.h"
#include "results/ScoreTable.h"
#include "training/EngineMatch.h"
#include "training/LeastSquares.h"

using namespace study_test;

namespace {

std::vector<std::string> FileNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileSafety : public StudyFixture {
  protected:
    // Runs read with a named pipe at path and answers whether it returned by
    // itself. A reader that opens the pipe blocking waits for a writer for
    // ever; after five seconds one comes (opens and closes the pipe), which
    // sets the reader free and counts against it.
    bool ReturnsWithoutAWriter(const std::string& path, const std::function<void()>& read) {
        std::atomic<bool> done{false}, freed{false};
        std::thread writer([&] {
            for (int i = 0; i < 100 && !done; i++)
                SleepMs(50);
            while (!done) {
                int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    freed = true;
                    ::close(fd);
                }
                SleepMs(50);
            }
        });
        read();
        done = true;
        writer.join();
        return !freed;
    }
};

TEST_F(FileSafety, EveryReaderRefusesANamedPipeAtOnce) {
    const std::string fifo = m_strDir + "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Record files are read by their extension as well.
    for (const char* extension : {".ggf", ".txt"})
        ASSERT_EQ(::mkfifo((fifo + extension).c_str(), 0600), 0);
    const std::string cannotOpen = fifo + "が開けません。";
    struct Reader {
        const char* name;
        std::function<bool()> read;
        std::vector<std::string> messages;
    };
    CPelmoraDoc doc;
    doc.ResetGame();
    const std::vector<uint8_t> game = doc.SaveToBytes();
    const std::string perfFailed = "評価値ファイル(" + fifo + ")がオープンできませんでした。";
    const Reader readers[] = {
        {"record file", [&] { return doc.LoadFromFile(fifo); }, {cannotOpen}},
        {"GGF file",
         [&] { return doc.LoadFromFile(fifo + ".ggf"); },
         {fifo + ".ggfが開けません。"}},
        {"text record file",
         [&] { return doc.LoadFromFile(fifo + ".txt"); },
         {fifo + ".txtが開けません。"}},
        {"book.dat",
         [&] {
             CBook& book = m_pStudy->m_engine.m_Book;
             book.m_strFile = fifo;
             return book.Load();
         },
         {"定石ファイル(" + fifo + ")がオープンできませんでした。"}},
        {"book text", [&] { return m_pStudy->m_engine.m_Book.ReadText(fifo); }, {cannotOpen}},
        {"perf.dat statistics", [&] { return m_pStudy->m_perf.LoadFile(fifo); }, {perfFailed}},
        {"perf.dat tables", [&] { return CRevPerfSet2().LoadFile(fifo); }, {perfFailed}},
        {"rec.txt", [&] { return CScoreTable().ReadLog(fifo); }, {}},
        {"records to register", [&] { return m_pStudy->RegisterPerf(fifo); }, {cannotOpen}},
        {"records for regression",
         [&] { return m_pStudy->MakeRegressionFiles(fifo, m_strDir); },
         {cannotOpen}},
        {"regression data",
         [&] { return CLeastSquares::FitFile(fifo, m_strDir + "r.txt", " // 20"); },
         {"データファイルが開きません.", "データ不良"}},
        {"performance test positions",
         [&] {
             m_pStudy->m_strEndPatFile = fifo;
             return m_pStudy->RunPerformanceTest(CBookStudy::RUN_END_TEST);
         },
         {cannotOpen}},
        {"match openings",
         [&] {
             std::vector<SMatchOpening> openings;
             std::string error;
             return CEngineMatch::ReadOpenings(fifo, openings, error);
         },
         {}},
    };
    for (const Reader& reader : readers) {
        m_Messages.m_Texts.clear();
        bool answer = true;
        EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] { answer = reader.read(); })) << reader.name;
        EXPECT_FALSE(answer) << reader.name;
        EXPECT_EQ(m_Messages.m_Texts, reader.messages) << reader.name;
    }
    EXPECT_EQ(doc.SaveToBytes(), game);
    EXPECT_EQ(FileNames(m_strDir),
              (std::vector<std::string>{"data", "pipe", "pipe.ggf", "pipe.txt"}));
}

// Every writer of the program, with the files it replaces or appends to.
struct Writer {
    const char* name;
    std::vector<std::string> files; // relative to the directory written to
    bool append;                    // appends a line rather than replacing the file
};

class FileSafetyWrites : public FileSafety {
  protected:
    // The inputs of the writers that read a file, outside the directory written to.
    void SetUp() override {
        FileSafety::SetUp();
        WriteBytes(m_strDir + "games.txt", std::string(kGame38) + "\r\n");
        WriteBytes(m_strDir + "m_end_pat.txt", FirstMoves(kGame38, 54) + "\r\n");
    }

    // Old contents: a line per file, so an append finds a whole last line.
    void MakeOldFiles(const std::string& dir, const Writer& writer) {
        for (const std::string& file : writer.files)
            WriteBytes(dir + file, "old " + file + "\r\n");
    }

    // Runs the writer on files in dir; the inputs it reads lie in m_strDir.
    bool Write(const std::string& dir, const Writer& writer) {
        const std::string name = writer.name;
        if (name == "record file") {
            CPelmoraDoc doc;
            doc.ResetGame();
            test_support::PlayGame(doc, 5, 20);
            return doc.SaveToFile(dir + "game.pmv");
        }
        if (name == "GGF file") {
            CPelmoraDoc doc;
            doc.ResetGame();
            test_support::PlayGame(doc, 5, 20);
            return doc.SaveToFile(dir + "game.ggf");
        }
        if (name == "rec.txt") {
            CScoreTable table;
            return table.AddGame(dir + "rec.txt", "0.1", "2015/3/7 21:5:9", "B", 5, 312, -12,
                                 "F5d6C3");
        }
        if (name == "record.txt") {
            m_pStudy->m_strRecordFile = dir + "record.txt";
            const bool started = m_pStudy->StartLearning();
            m_pStudy->StopRun();
            return started;
        }
        if (name == "book.dat" || name == "book.txt") {
            CBook& book = m_pStudy->m_engine.m_Book;
            book.m_strFile = dir + "book.dat";
            book.m_strTextFile = dir + "book.txt";
            return name == "book.dat" ? book.Save() : book.WriteText();
        }
        if (name == "perf.dat")
            return m_pStudy->m_perf.SaveFile(dir + "perf.dat");
        if (name == "perf.txt")
            return m_pStudy->m_perf.WriteTextFile(dir + "perf.txt");
        if (name == "regression files") {
            return m_pStudy->MakeRegressionFiles(m_strDir + "games.txt", dir);
        }
        if (name == "regression results") {
            // Data files beside the results, readable even when the directory is sealed.
            return CLeastSquares::RunRegression(dir);
        }
        if (name == "performance test results") {
            m_pStudy->m_strEndPatFile = m_strDir + "m_end_pat.txt";
            m_pStudy->m_strEndResultFile = dir + "m_end_result.csv";
            m_pStudy->m_nTestCount = 1;
            if (!m_pStudy->RunPerformanceTest(CBookStudy::RUN_END_TEST))
                return false;
            EXPECT_TRUE(PumpUntilIdle());
            return m_Messages.m_Texts.back() == "計測終了";
        }
        ADD_FAILURE() << "no such writer " << name;
        return false;
    }

    // The regression results read 80 data files, which must exist beside them.
    void MakeRegressionData(const std::string& dir) {
        for (char mode : {'A', 'B'})
            for (int k = 20; k <= 59; k++) {
                char name[16];
                std::snprintf(name, sizeof name, "%c%02d.txt", mode, k);
                WriteBytes(dir + name, "1 2\r\n2 4\r\n");
            }
    }

    static std::vector<Writer> Writers() {
        std::vector<Writer> writers = {
            {"record file", {"game.pmv"}, false},
            {"GGF file", {"game.ggf"}, false},
            {"rec.txt", {"rec.txt"}, true},
            {"record.txt", {"record.txt"}, true},
            {"book.dat", {"book.dat"}, false},
            {"book.txt", {"book.txt"}, false},
            {"perf.dat", {"perf.dat"}, false},
            {"perf.txt", {"perf.txt"}, false},
            {"regression files", {}, false},
            {"regression results", {"A_Result.txt", "B_Result.txt"}, false},
            {"performance test results", {"m_end_result.csv"}, true},
        };
        for (char mode : {'A', 'B'})
            for (int k = 20; k <= 59; k++) {
                char name[16];
                std::snprintf(name, sizeof name, "%c%02d.txt", mode, k);
                writers[8].files.push_back(name);
            }
        return writers;
    }

    // What the writer left in dir, file by file.
    std::map<std::string, std::string> Contents(const std::string& dir) {
        std::map<std::string, std::string> contents;
        for (const std::string& name : FileNames(dir))
            contents[name] = ReadBytes(dir + name);
        return contents;
    }
};

TEST_F(FileSafetyWrites, AFullDiskLeavesEveryOldFileWhole) {
    for (const Writer& writer : Writers()) {
        const std::string dir = m_strDir + "out/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (std::string(writer.name) == "regression results")
            MakeRegressionData(dir);
        MakeOldFiles(dir, writer);
        const auto before = Contents(dir);

        // The disk fills up a few bytes into the write: past the end of an
        // appended file, or at once in a new temporary file.
        size_t largest = 0;
        for (const std::string& file : writer.files)
            largest = std::max(largest, ReadBytes(dir + file).size());
        struct rlimit old, limit;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        limit.rlim_cur = writer.append ? largest + 5 : 2;
        limit.rlim_max = old.rlim_max;
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        m_Messages.m_Texts.clear();
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool written = Write(dir, writer);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);

        EXPECT_FALSE(written) << writer.name;
        EXPECT_FALSE(m_Messages.m_Texts.empty()) << writer.name;
        EXPECT_EQ(Contents(dir), before) << writer.name;
        // With room again the same writer succeeds.
        EXPECT_TRUE(Write(dir, writer)) << writer.name;
    }
}

TEST_F(FileSafetyWrites, AReadOnlyFileSystemLeavesEveryOldFileWhole) {
    const std::string dir = m_strDir + "mount/";
    std::filesystem::create_directories(dir);
    for (const Writer& writer : Writers()) {
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=4m") != 0)
            GTEST_SKIP() << "a tmpfs cannot be mounted here (it needs root): "
                         << std::strerror(errno);
        if (std::string(writer.name) == "regression results")
            MakeRegressionData(dir);
        MakeOldFiles(dir, writer);
        const auto before = Contents(dir);
        ASSERT_EQ(::mount("tmpfs", dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        m_Messages.m_Texts.clear();
        const bool written = Write(dir, writer);
        EXPECT_FALSE(written) << writer.name;
        EXPECT_FALSE(m_Messages.m_Texts.empty()) << writer.name;
        EXPECT_EQ(Contents(dir), before) << writer.name;
        ASSERT_EQ(::umount(dir.c_str()), 0);
    }
}

} // namespace
