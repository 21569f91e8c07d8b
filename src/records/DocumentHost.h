// IDocumentHost: what the game document asks of the rest of the program -
// the developer's study dialog at start-up, the new-game dialog, the choice
// among the games of a file, and stopping the engine before the game is
// replaced. The window (or a test) implements it; every operation has a
// harmless default so a document can live without one (no study dialog, the
// new-game dialog always cancelled, the first game of a file, no engine to
// stop).
#pragma once

#include <string>
#include <vector>

class CScoreTable;

class IDocumentHost {
  public:
    virtual ~IDocumentHost() = default;
    // Runs the study dialog modally with its learning log at logPath.
    virtual void OpenStudyDialog(const std::string& logPath) { (void)logPath; }
    // Runs the new-game dialog opened on mode and levels (and the user's
    // results, whose rating it shows). On OK answers true with the chosen
    // mode and levels written back; on cancel answers false and leaves them.
    virtual bool RunNewGameDialog(int& mode, int& blackLevel, int& whiteLevel,
                                  CScoreTable& results) {
        (void)mode, (void)blackLevel, (void)whiteLevel, (void)results;
        return false;
    }
    // Lets the user choose one of the games of a file, one line about each;
    // answers its index, or -1 when the user cancels.
    virtual int ChooseGame(const std::vector<std::string>& games) {
        (void)games;
        return 0;
    }
    // Stops the engine's search, which reads the document's position while it runs.
    virtual void StopEngine() {}
};
