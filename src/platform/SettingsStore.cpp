/*
 * Keeps integers and text alike as strings in one map, under section and key joined by a slash, so
 * a value written as text can be read as an integer when it is a whole decimal number.
 */
#include "platform/SettingsStore.h"

#include <cstdlib>

int CMemorySettingsStore::GetInt(const std::string& section, const std::string& key,
                                 int defaultValue) {
    auto it = m_Values.find(section + "/" + key);
    if (it == m_Values.end())
        return defaultValue;
    // strtol stops at the first character it cannot use: "12" gives 12, while "12x" leaves end on
    // the x and gives the default.
    char* end = nullptr;
    long value = std::strtol(it->second.c_str(), &end, 10);
    return (end && *end == '\0' && !it->second.empty()) ? static_cast<int>(value) : defaultValue;
}

bool CMemorySettingsStore::WriteInt(const std::string& section, const std::string& key, int value) {
    m_Values[section + "/" + key] = std::to_string(value);
    return true;
}

std::string CMemorySettingsStore::GetString(const std::string& section, const std::string& key,
                                            const std::string& defaultValue) {
    auto it = m_Values.find(section + "/" + key);
    return it == m_Values.end() ? defaultValue : it->second;
}

bool CMemorySettingsStore::WriteString(const std::string& section, const std::string& key,
                                       const std::string& value) {
    m_Values[section + "/" + key] = value;
    return true;
}
