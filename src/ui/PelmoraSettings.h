// CPelmoraSettings: the five user settings of the section "Settings" as one
// typed value - analysis level, flip speed, all-moves analysis, book mode and
// first move - with their defaults and ranges. Every key name is spelled here
// and nowhere else in the window code.
#pragma once

#include <string>
#include <vector>

class ISettingsStore;

class CPelmoraSettings {
  public:
    int m_nLevelR = 5;   // level of analysis searches, 1-11
    int m_nRevSpeed = 1; // flip animation speed: 0 fast, 1 normal, 2 slow
    int m_bNoCut = 1;    // analysis searches evaluate every legal move
    int m_nBookMode = 2; // 0 no book, 1 best, 2-4 random small/medium/large
    int m_nFirstPut = 2; // the computer's first move as black: 0 d3, 1 c4, 2 f5, 3 e6

    // Reads LevelR, RevSpeed, NoCut, BookMode, FirstPut in that order; a
    // missing value keeps its default.
    void Read(ISettingsStore& store);
    // Writes LevelR, RevSpeed, BookMode, FirstPut, NoCut in that order;
    // answers false when any write failed (the later ones are still tried).
    bool Write(ISettingsStore& store) const;

    // The list of the four record files opened or saved last (section
    // "Recent File List", File1 newest ... File4); no menu shows it.
    static void AddRecentFile(ISettingsStore& store, const std::string& path);
    static std::vector<std::string> RecentFiles(ISettingsStore& store);
};
