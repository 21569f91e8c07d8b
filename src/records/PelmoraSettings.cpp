/*
 * Carries the user's settings and the recent-file list between typed values and an ISettingsStore.
 * Both the whole-value and the one-key calls go through ReadSetting and WriteSetting, so range
 * checking on reading has one place; writing stores the number as given. The recent-file list has
 * a section of its own, which AddRecentFile reads through RecentFiles and then rewrites from the
 * front.
 */
#include "records/PelmoraSettings.h"

#include "platform/SettingsStore.h"

namespace {
const char* const kSection = "Settings";
const char* const kRecentSection = "Recent File List";
constexpr int kRecentCount = 4;

// A value out of range is replaced by the default, not moved to the nearest limit: LevelR stored
// as 12 reads as 5, not 11.
int ReadSetting(ISettingsStore& store, const CPelmoraSettings::Key& key) {
    const int value = store.GetInt(kSection, key.m_szName, key.m_nDefault);
    return value < key.m_nLow || value > key.m_nHigh ? key.m_nDefault : value;
}

bool WriteSetting(ISettingsStore& store, const CPelmoraSettings::Key& key, int value) {
    return store.WriteInt(kSection, key.m_szName, value);
}

std::string RecentKey(int i) {
    return "File" + std::to_string(i + 1);
}
} // namespace

int CPelmoraSettings::ReadOne(ISettingsStore& store, const Key& key) {
    return ReadSetting(store, key);
}

bool CPelmoraSettings::WriteOne(ISettingsStore& store, const Key& key, int value) {
    return WriteSetting(store, key, value);
}

std::string CPelmoraSettings::ReadText(ISettingsStore& store, const char* name) {
    return store.GetString(kSection, name, "");
}

bool CPelmoraSettings::WriteText(ISettingsStore& store, const char* name,
                                 const std::string& value) {
    return store.WriteString(kSection, name, value);
}

void CPelmoraSettings::Read(ISettingsStore& store) {
    m_nLevelR = ReadSetting(store, kLevelR);
    m_nRevSpeed = ReadSetting(store, kRevSpeed);
    m_bNoCut = ReadSetting(store, kNoCut);
    m_nBookMode = ReadSetting(store, kBookMode);
    m_nFirstPut = ReadSetting(store, kFirstPut);
}

bool CPelmoraSettings::Write(ISettingsStore& store) const {
    bool ok = WriteSetting(store, kLevelR, m_nLevelR);
    // The write stands left of && so that it runs even when ok is already false.
    ok = WriteSetting(store, kRevSpeed, m_nRevSpeed) && ok;
    ok = WriteSetting(store, kBookMode, m_nBookMode) && ok;
    ok = WriteSetting(store, kFirstPut, m_nFirstPut) && ok;
    ok = WriteSetting(store, kNoCut, m_bNoCut) && ok;
    return ok;
}

std::vector<std::string> CPelmoraSettings::RecentFiles(ISettingsStore& store) {
    std::vector<std::string> files;
    for (int i = 0; i < kRecentCount; i++) {
        std::string path = store.GetString(kRecentSection, RecentKey(i), "");
        // Empty slots are skipped, so the list can be shorter than kRecentCount.
        if (!path.empty())
            files.push_back(path);
    }
    return files;
}

void CPelmoraSettings::AddRecentFile(ISettingsStore& store, const std::string& path) {
    // The new path goes first and its old entry is dropped: A B C D with C added becomes C A B D,
    // and with E added E A B C.
    std::vector<std::string> files{path};
    for (const std::string& old : RecentFiles(store))
        if (old != path && static_cast<int>(files.size()) < kRecentCount)
            files.push_back(old);
    for (int i = 0; i < static_cast<int>(files.size()); i++)
        store.WriteString(kRecentSection, RecentKey(i), files[i]);
}
