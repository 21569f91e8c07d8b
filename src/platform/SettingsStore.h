// The per-user settings: integer values in named sections. The window
// installs a store over QSettings; the default keeps values in memory.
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

ISettingsStore& GetSettingsStore();
void SetSettingsStore(ISettingsStore* store); // nullptr restores the in-memory default
