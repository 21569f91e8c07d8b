// CPelmoraSettings: the five user settings of the section "Settings" as one
// typed value - analysis level, flip speed, all-moves analysis, book mode and
// first move - with their defaults and ranges. Every key name is spelled here
// and nowhere else: the document reads its settings through Read, the
// settings dialog writes them through Write.
#pragma once

#include <string>
#include <vector>

class ISettingsStore;

class CPelmoraSettings {
  public:
    // One setting of the section: its key, default and range.
    struct Key {
        const char* m_szName;
        int m_nDefault;
        int m_nLow;
        int m_nHigh;
    };
    static constexpr Key kLevelR{"LevelR", 5, 1, 11};
    static constexpr Key kRevSpeed{"RevSpeed", 1, 0, 2};
    static constexpr Key kNoCut{"NoCut", 1, 0, 1};
    static constexpr Key kBookMode{"BookMode", 2, 0, 4};
    static constexpr Key kFirstPut{"FirstPut", 2, 0, 3};
    // Not one of the five: the window's own switch, kept beside them.
    static constexpr Key kShowMoves{"ShowMoves", 0, 0, 1};
    // The analysis window: shown when the program ended, its level of
    // "棋譜解析", and its place and size (text written by the window).
    static constexpr Key kAnalysisShown{"AnalysisShown", 0, 0, 1};
    static constexpr Key kAnalysisLevel{"AnalysisLevel", 5, 1, 11};
    static constexpr const char* kAnalysisPlace = "AnalysisPlace";

    int m_nLevelR = kLevelR.m_nDefault;     // level of analysis searches
    int m_nRevSpeed = kRevSpeed.m_nDefault; // flip animation speed: 0 fast, 1 normal, 2 slow
    int m_bNoCut = kNoCut.m_nDefault;       // analysis searches evaluate every legal move
    int m_nBookMode = kBookMode.m_nDefault; // 0 no book, 1 best, 2-4 random small/medium/large
    int m_nFirstPut =
        kFirstPut.m_nDefault; // the computer's first move as black: 0 d3, 1 c4, 2 f5, 3 e6

    // Reads LevelR, RevSpeed, NoCut, BookMode, FirstPut in that order; a
    // missing value, or one outside its range, gives its default.
    void Read(ISettingsStore& store);
    // Writes LevelR, RevSpeed, BookMode, FirstPut, NoCut in that order;
    // answers false when any write failed (the later ones are still tried).
    bool Write(ISettingsStore& store) const;

    // One setting of the section by itself; a value outside its range reads
    // as its default.
    static int ReadOne(ISettingsStore& store, const Key& key);
    static bool WriteOne(ISettingsStore& store, const Key& key, int value);
    // A text value of the section ("" when missing).
    static std::string ReadText(ISettingsStore& store, const char* name);
    static bool WriteText(ISettingsStore& store, const char* name, const std::string& value);

    // The list of the four record files opened or saved last (section
    // "Recent File List", File1 newest ... File4), shown in the file menu.
    static void AddRecentFile(ISettingsStore& store, const std::string& path);
    static std::vector<std::string> RecentFiles(ISettingsStore& store);
};
