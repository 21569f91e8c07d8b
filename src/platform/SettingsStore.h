// The per-user settings: integer and text values in named sections. The
// application keeps a store over QSettings and hands it to whoever reads or
// writes settings; CMemorySettingsStore keeps values in memory (tests, tools).
#pragma once

#include <map>
#include <string>

class ISettingsStore {
  public:
    virtual ~ISettingsStore() = default;
    virtual int GetInt(const std::string& section, const std::string& key, int defaultValue) = 0;
    virtual bool WriteInt(const std::string& section, const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) = 0;
    virtual bool WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
};

class CMemorySettingsStore : public ISettingsStore {
  public:
    int GetInt(const std::string& section, const std::string& key, int defaultValue) override;
    bool WriteInt(const std::string& section, const std::string& key, int value) override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) override;
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;

  private:
    std::map<std::string, std::string> m_Values; // "section/key" -> value
};
