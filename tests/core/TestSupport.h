// Small pieces shared by the test files: fresh temporary directories, whole
// files read and written as bytes, a message handler that keeps the texts it
// is shown, a document host that counts engine stops, a fixture sharing one
// engine across a suite, games of legal moves played on the document as the
// controller plays them, move lines written as text, and a watchdog that
// ends a run that hangs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/RevBoard.h"
#include "engine/RevEngine.h"
#include "platform/MessageBox.h"
#include "records/DocumentHost.h"
#include "records/PelmoraDoc.h"

namespace test_support {

// A new empty directory under the test temporary directory, its path ending
// in '/'; "" when it cannot be made.
inline std::string MakeTempDir(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + prefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return "";
    return pattern + "/";
}

// Removes a directory made by MakeTempDir with everything in it.
inline void RemoveTempDir(const std::string& dir) {
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps every text shown and answers IDOK.
class CMessageLog : public IMessageHandler {
  public:
    std::vector<std::string> m_Texts;
    int Show(const std::string& text, const std::string&, unsigned) override {
        m_Texts.push_back(text);
        return IDOK;
    }
};

class CStopCounter : public IDocumentHost {
  public:
    int m_nStops = 0;
    void StopEngine() override { m_nStops++; }
};

// Ends the process with a message when the guarded code has not finished in
// time: a deadlock fails the run instead of hanging it.
class CWatchdog {
  public:
    CWatchdog(int seconds, const char* what)
        : m_Thread([this, seconds, what] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              if (!m_Done.wait_for(lock, std::chrono::seconds(seconds),
                                   [this] { return m_bDone; })) {
                  std::fprintf(stderr, "watchdog: %s did not finish within %d s (deadlock?)\n",
                               what, seconds);
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          }) {}
    ~CWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bDone = true;
        }
        m_Done.notify_all();
        m_Thread.join();
    }

  private:
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_bDone = false;
    std::thread m_Thread; // last: starts once the members above exist
};

// A test suite whose cases share one engine, made before the first case and
// deleted after the last (its tables take longer to build than most cases run).
class SharedEngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { s_pEngine = new CRevEngine; }
    static void TearDownTestSuite() {
        delete s_pEngine;
        s_pEngine = nullptr;
    }

    static inline CRevEngine* s_pEngine = nullptr;
};

// Runs pelmora-cli (the one built with the tests) with the words of
// arguments, a shell redirection allowed; its exit status, with its standard
// output and standard error in out.
inline int RunCli(const std::string& arguments, std::string& out) {
    const std::string command = std::string(PELMORA_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Plays moves chosen by a small generator (legal, passes handled) as the
// controller does, until the game ends or maxMoves are played. With clocks,
// each black move adds 1.5 s to black's clock and each white move 0.75 s to
// white's (PlayTimedGame).
inline void PlayGame(CPelmoraDoc& doc, uint32_t seed, int maxMoves = 60, bool clocks = false) {
    for (int played = 0; played < maxMoves; played++) {
        int moves[64], n = 0;
        for (int s = 0; s < 64; s++) {
            if (doc.m_Board.CanPut(s, doc.m_nTurn))
                moves[n++] = s;
        }
        if (n == 0)
            return;
        seed = seed * 1103515245u + 12345u;
        if (clocks) {
            if (doc.m_nTurn == BLACK)
                doc.m_dBlackTime += 1.5;
            else
                doc.m_dWhiteTime += 0.75;
        }
        doc.RecordMove(moves[(seed >> 16) % n], doc.m_nTurn);
        doc.m_nTurn = 3 - doc.m_nTurn;
        if (!doc.m_Board.HasMove(doc.m_nTurn))
            doc.m_nTurn = 3 - doc.m_nTurn;
    }
}

inline void PlayTimedGame(CPelmoraDoc& doc, uint32_t seed, int maxMoves = 60) {
    PlayGame(doc, seed, maxMoves, true);
}

// A move line from "f5d6c3" (either case), ended by 0xFF as the book stores it.
inline std::vector<uint8_t> MoveLine(const std::string& text) {
    std::vector<uint8_t> line;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        line.push_back(static_cast<uint8_t>(ParseSquare(text.substr(i, 2).c_str())));
    line.push_back(0xFF);
    return line;
}

// A game of random moves (passes played) from the start until `empties`
// squares are left; false when it ends before, or when the side to move then
// has fewer than two moves.
template <class Rng> bool RandomEndgame(Rng& rng, int empties, CRevBoard& board, int& colour) {
    board.Init();
    colour = BLACK;
    for (;;) {
        int moves[64];
        const int n = board.ListMoves(moves, colour, -1, -1);
        if (64 - board.m_nBlack - board.m_nWhite == empties)
            return n >= 2;
        if (n == 0) {
            if (!board.HasMove(3 - colour))
                return false;
            colour = 3 - colour;
            continue;
        }
        board.Put(moves[rng() % n], colour);
        colour = 3 - colour;
    }
}

// The shared engine's tests that choose how many threads it solves on; each
// leaves it as it found it (as many as the processor offers).
class ThreadedSolveTest : public SharedEngineTest {
  protected:
    void TearDown() override { s_pEngine->m_nSolveThreads = 0; }
};

// A solve asked for: exact or win/loss, the best move or every move, level
// 1's settings otherwise, no book.
inline SEngineRequest SolveRequest(CRevBoard& board, int colour, bool winLoss, bool allMoves) {
    SEngineRequest request;
    request.m_pBoard = &board;
    request.m_nColor = colour;
    request.m_nLevel = 1;
    request.m_nBookMode = 0;
    request.m_bAllMoves = allMoves;
    request.m_bForceExact = !winLoss;
    request.m_bForceWinLoss = winLoss;
    return request;
}

// What a decision answered, as the player sees it, and its nodes.
struct SDecision {
    int m_nMove = 0;
    int m_nResult = 0;
    int m_bBlackWin = 0;
    int m_bWhiteWin = 0;
    int m_bWinStop = 0;
    int32_t m_nMoveEval[64] = {};
    int64_t m_nNodes = 0; // of the final iteration
};

// The request decided on `threads` threads; a fresh solve unless again,
// which keeps the tables of the solve before.
inline SDecision Decide(CRevEngine& e, const SEngineRequest& request, int threads, bool again) {
    e.m_nSolveThreads = threads;
    if (!again)
        e.m_nLastMode = 0;
    SDecision d;
    d.m_nMove = e.Think(request);
    d.m_nResult = e.m_nResult;
    d.m_bBlackWin = e.m_bBlackWin;
    d.m_bWhiteWin = e.m_bWhiteWin;
    d.m_bWinStop = e.m_bWinStop;
    for (int s = 0; s < 64; s++)
        d.m_nMoveEval[s] = e.m_nMoveEval[s];
    d.m_nNodes = e.m_nLeaf + e.m_nNode;
    return d;
}

// The decisions agree in everything the player sees.
inline void ExpectSameDecision(const SDecision& a, const SDecision& b) {
    EXPECT_EQ(a.m_nMove, b.m_nMove);
    EXPECT_EQ(a.m_nResult, b.m_nResult);
    EXPECT_EQ(a.m_bBlackWin, b.m_bBlackWin);
    EXPECT_EQ(a.m_bWhiteWin, b.m_bWhiteWin);
    EXPECT_EQ(a.m_bWinStop, b.m_bWinStop);
    for (int s = 0; s < 64; s++)
        EXPECT_EQ(a.m_nMoveEval[s], b.m_nMoveEval[s]) << "square " << s;
}

} // namespace test_support
