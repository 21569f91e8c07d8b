/*
 * Moves the settings between the typed fields and the store, and keeps the recent-file list under
 * numbered keys. The list is never cached: AddRecentFile reads it back through RecentFiles,
 * reorders it and writes it again.
 */
#include "ui/PelmoraSettings.h"

#include "platform/SettingsStore.h"

namespace {
const char* const kSection = "Settings";
const char* const kLevelR = "LevelR";
const char* const kRevSpeed = "RevSpeed";
const char* const kNoCut = "NoCut";
const char* const kBookMode = "BookMode";
const char* const kFirstPut = "FirstPut";
const char* const kRecentSection = "Recent File List";
constexpr int kRecentCount = 4;

// Counts from zero, while the keys count from one: 0 gives "File1", 3 gives "File4".
std::string RecentKey(int i) {
    return "File" + std::to_string(i + 1);
}
} // namespace

void CPelmoraSettings::Read(ISettingsStore& store) {
    m_nLevelR = store.GetInt(kSection, kLevelR, 5);
    m_nRevSpeed = store.GetInt(kSection, kRevSpeed, 1);
    m_bNoCut = store.GetInt(kSection, kNoCut, 1);
    m_nBookMode = store.GetInt(kSection, kBookMode, 2);
    m_nFirstPut = store.GetInt(kSection, kFirstPut, 2);
}

bool CPelmoraSettings::Write(ISettingsStore& store) const {
    bool ok = store.WriteInt(kSection, kLevelR, m_nLevelR);
    // The write stands left of &&, so it runs even when ok is already false.
    ok = store.WriteInt(kSection, kRevSpeed, m_nRevSpeed) && ok;
    ok = store.WriteInt(kSection, kBookMode, m_nBookMode) && ok;
    ok = store.WriteInt(kSection, kFirstPut, m_nFirstPut) && ok;
    ok = store.WriteInt(kSection, kNoCut, m_bNoCut) && ok;
    return ok;
}

std::vector<std::string> CPelmoraSettings::RecentFiles(ISettingsStore& store) {
    std::vector<std::string> files;
    for (int i = 0; i < kRecentCount; i++) {
        std::string path = store.GetString(kRecentSection, RecentKey(i), "");
        // Gaps close up: with only File1 and File3 filled, two paths come back.
        if (!path.empty())
            files.push_back(path);
    }
    return files;
}

// A known path moves to the front instead of appearing twice: adding C to A, B, C, D gives C, A,
// B, D. Adding E gives E, A, B, C, and D drops out.
void CPelmoraSettings::AddRecentFile(ISettingsStore& store, const std::string& path) {
    std::vector<std::string> files{path};
    for (const std::string& old : RecentFiles(store))
        if (old != path && static_cast<int>(files.size()) < kRecentCount)
            files.push_back(old);
    for (int i = 0; i < static_cast<int>(files.size()); i++)
        store.WriteString(kRecentSection, RecentKey(i), files[i]);
}
