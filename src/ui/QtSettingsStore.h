// CQtSettingsStore: the per-user settings over QSettings (organisation
// "HALCYRA", application "Pelmora"; on Linux ~/.config/HALCYRA/Pelmora.conf).
// Sections are QSettings groups. Tests give it a file of their own.
#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>
#include <memory>

class CQtSettingsStore : public ISettingsStore {
  public:
    CQtSettingsStore();                                // the user's store
    explicit CQtSettingsStore(const QString& iniPath); // a store in one INI file

    int GetInt(const std::string& section, const std::string& key, int defaultValue) override;
    bool WriteInt(const std::string& section, const std::string& key, int value) override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) override;
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;

    QSettings& Settings() { return *m_pSettings; }

  private:
    bool Flush();

    std::unique_ptr<QSettings> m_pSettings;
};
