/*
 * Keeps integers and strings under a section and a key in QSettings. Reads fall back to the
 * caller's default, and each write is synchronised at once, so its result tells whether the store
 * accepted it.
 */
#include "ui/QtSettingsStore.h"

namespace {
// The slash is the group separator of QSettings: section "A" and key "b" give "A/b", key b in
// group A.
QString KeyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}
} // namespace

CQtSettingsStore::CQtSettingsStore()
    : m_pSettings(
          std::make_unique<QSettings>(QStringLiteral("HALCYRA"), QStringLiteral("Pelmora"))) {}

CQtSettingsStore::CQtSettingsStore(const QString& iniPath)
    : m_pSettings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

int CQtSettingsStore::GetInt(const std::string& section, const std::string& key, int defaultValue) {
    QVariant value = m_pSettings->value(KeyOf(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    int n = value.toInt(&ok);
    // A stored value that is no number, such as "abc", gives the default too, not the 0 that toInt
    // returns on failure.
    return ok ? n : defaultValue;
}

bool CQtSettingsStore::WriteInt(const std::string& section, const std::string& key, int value) {
    m_pSettings->setValue(KeyOf(section, key), value);
    return Flush();
}

std::string CQtSettingsStore::GetString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
    QVariant value = m_pSettings->value(KeyOf(section, key));
    // The default stands in only for a missing key; a stored empty string comes back as "".
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

bool CQtSettingsStore::WriteString(const std::string& section, const std::string& key,
                                   const std::string& value) {
    m_pSettings->setValue(KeyOf(section, key), QString::fromStdString(value));
    return Flush();
}

bool CQtSettingsStore::Flush() {
    // The sync has to come before the status is read, since access and format errors show up while
    // the file is being written or read.
    m_pSettings->sync();
    return m_pSettings->status() == QSettings::NoError && m_pSettings->isWritable();
}
