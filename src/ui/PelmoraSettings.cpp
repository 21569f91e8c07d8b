#include "ui/PelmoraSettings.h"

#include "platform/SettingsStore.h"

namespace {
const char* const kSection = "Settings";
const char* const kLevelR = "LevelR";
const char* const kRevSpeed = "RevSpeed";
const char* const kNoCut = "NoCut";
const char* const kBookMode = "BookMode";
const char* const kFirstPut = "FirstPut";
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
    ok = store.WriteInt(kSection, kRevSpeed, m_nRevSpeed) && ok;
    ok = store.WriteInt(kSection, kBookMode, m_nBookMode) && ok;
    ok = store.WriteInt(kSection, kFirstPut, m_nFirstPut) && ok;
    ok = store.WriteInt(kSection, kNoCut, m_bNoCut) && ok;
    return ok;
}
