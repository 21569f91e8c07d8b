// The user settings: what the settings dialog writes is what a new game
// document reads back, and the list of recent record files.
#include "records/PelmoraSettings.h"
#include "platform/SettingsStore.h"
#include "records/PelmoraDoc.h"

#include <gtest/gtest.h>

namespace {

// The store lives in memory and is new for each test, so no setting carries over from one test to
// another.
class PelmoraSettingsTest : public ::testing::Test {
  protected:
    CMemorySettingsStore m_Store;
};

TEST_F(PelmoraSettingsTest, WrittenValuesReachTheNextDocument) {
    CPelmoraSettings written;
    // None of the five values is a default, so a field lost on the way would come back different.
    written.m_nLevelR = 11;
    written.m_nRevSpeed = 0;
    written.m_bNoCut = 0;
    written.m_nBookMode = 4;
    written.m_nFirstPut = 3;
    ASSERT_TRUE(written.Write(m_Store));

    CPelmoraSettings read;
    read.Read(m_Store);
    CPelmoraDoc doc({}, nullptr, read);
    EXPECT_EQ(doc.m_nLevelR, 11);
    EXPECT_EQ(doc.m_nRevSpeed, 0);
    EXPECT_EQ(doc.m_bNoCut, 0);
    EXPECT_EQ(doc.m_nBookMode, 4);
    EXPECT_EQ(doc.m_nFirstPut, 3);
    // Asks the store directly, which pins the section and key names. The fallback -1 would show a
    // missing key.
    EXPECT_EQ(m_Store.GetInt("Settings", "FirstPut", -1), 3);
}

TEST_F(PelmoraSettingsTest, ValuesOutsideTheirRangesReadAsDefaults) {
    m_Store.WriteInt("Settings", "LevelR", 0);
    m_Store.WriteInt("Settings", "RevSpeed", 3);
    m_Store.WriteInt("Settings", "NoCut", -1);
    m_Store.WriteInt("Settings", "BookMode", -1);
    m_Store.WriteInt("Settings", "FirstPut", 4);
    CPelmoraSettings read;
    // 9 is nobody's default. If Read left a field alone when its stored value is out of range, the
    // 9 would still be there.
    read.m_nLevelR = read.m_nRevSpeed = read.m_bNoCut = read.m_nBookMode = read.m_nFirstPut = 9;
    read.Read(m_Store);
    EXPECT_EQ(read.m_nLevelR, 5);
    EXPECT_EQ(read.m_nRevSpeed, 1);
    EXPECT_EQ(read.m_bNoCut, 1);
    EXPECT_EQ(read.m_nBookMode, 2);
    EXPECT_EQ(read.m_nFirstPut, 2);
}

TEST_F(PelmoraSettingsTest, RecentFilesKeepTheFourLastNewestFirstWithoutRepeats) {
    EXPECT_TRUE(CPelmoraSettings::RecentFiles(m_Store).empty());
    // Five paths go in and the list holds four, so the oldest, /a.pmv, drops out.
    for (const char* path : {"/a.pmv", "/b.pmv", "/c.pmv", "/d.pmv", "/e.pmv"})
        CPelmoraSettings::AddRecentFile(m_Store, path);
    EXPECT_EQ(CPelmoraSettings::RecentFiles(m_Store),
              (std::vector<std::string>{"/e.pmv", "/d.pmv", "/c.pmv", "/b.pmv"}));
    // A path already in the list moves to the front. The others keep their order, and nothing
    // drops out.
    CPelmoraSettings::AddRecentFile(m_Store, "/c.pmv");
    EXPECT_EQ(CPelmoraSettings::RecentFiles(m_Store),
              (std::vector<std::string>{"/c.pmv", "/e.pmv", "/d.pmv", "/b.pmv"}));
    // Entries are numbered from 1, with the newest in File1.
    EXPECT_EQ(m_Store.GetString("Recent File List", "File1", ""), "/c.pmv");
}

} // namespace
