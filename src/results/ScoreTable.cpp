#include "results/ScoreTable.h"

#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int g_LevelRating[11] = {50, 100, 150, 200, 300, 400, 600, 800, 1000, 1200, 1200};

// Lower bounds of the rating-gap bands 1-14; band 0 starts at 0.
const int g_BandFrom[14] = {10, 30, 50, 80, 110, 140, 170, 200, 230, 260, 300, 360, 450, 600};

// Rating steps by band: a result against the odds, the expected result, a draw.
const int g_UpsetStep[15] = {16, 16, 17, 18, 19, 20, 21, 23, 24, 26, 29, 32, 37, 45, 64};
const int g_ExpectedStep[15] = {16, 15, 14, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
const int g_DrawStep[15] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 14, 17, 22, 32};

int Band(int d) {
    int band = 0;
    while (band < 14 && d >= g_BandFrom[band])
        band++;
    return band;
}

// A whole decimal number with an optional sign and nothing else.
bool ParseInt(const std::string& field, int& value) {
    if (field.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(field.c_str(), &end, 10);
    if (end == field.c_str() || *end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return false;
    if (field[0] == ' ' || field[0] == '\t')
        return false;
    value = static_cast<int>(n);
    return true;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char ch : line) {
        if (ch == ',')
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

} // namespace

CScoreTable::CScoreTable() {
    Clear();
}

void CScoreTable::Clear() {
    for (int i = 0; i < 11; i++) {
        m_nWin[i] = m_nDraw[i] = m_nLose[i] = 0;
        m_nLevelRating[i] = g_LevelRating[i];
    }
    m_nRating = 0;
}

void CScoreTable::Count(int level, int diff) {
    if (level < 1 || level > 11)
        return;
    if (diff > 0)
        m_nWin[level - 1]++;
    else if (diff == 0)
        m_nDraw[level - 1]++;
    else
        m_nLose[level - 1]++;
}

void CScoreTable::UpdateRating(int level, int diff) {
    if (level < 1 || level > 11)
        return;
    int levelRating = m_nLevelRating[level - 1];
    bool computerStronger = levelRating >= m_nRating;
    int d = levelRating > m_nRating ? levelRating - m_nRating : m_nRating - levelRating;
    int band = Band(d);
    if (diff > 0)
        m_nRating += computerStronger ? g_UpsetStep[band] : g_ExpectedStep[band];
    else if (diff < 0)
        m_nRating -= computerStronger ? g_ExpectedStep[band] : g_UpsetStep[band];
    else
        m_nRating += computerStronger ? g_DrawStep[band] : -g_DrawStep[band];
}

bool CScoreTable::ReadLog(const std::string& path) {
    Clear();
    std::string text;
    if (!ReadRegularFile(path, text))
        return false;
    // A line ends at LF, CR LF or a lone CR.
    std::string line;
    size_t at = 0;
    bool more = true;
    while (more) {
        line.clear();
        while ((more = at < text.size()) && text[at] != '\n' && text[at] != '\r')
            line += text[at++];
        at++;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields = SplitFields(line);
        if (fields.size() != 7)
            continue;
        int level = 0, seconds = 0, diff = 0;
        if (!ParseInt(fields[3], level) || !ParseInt(fields[4], seconds) ||
            !ParseInt(fields[5], diff))
            continue;
        if (level < 1 || level > 11)
            continue;
        Count(level, diff);
        UpdateRating(level, diff);
    }
    return true;
}

bool CScoreTable::AddGame(const std::string& path, const std::string& version,
                          const std::string& dateTime, const std::string& color, int level,
                          int seconds, int diff, const std::string& record) {
    Count(level, diff);
    UpdateRating(level, diff);

    std::string line = version + "," + dateTime + "," + color + "," + std::to_string(level) + "," +
                       std::to_string(seconds) + "," + std::to_string(diff) + "," + record;
    line = Utf8ToCp932(line) + "\r\n";

    // In one piece, so that a failed write (a full disk) leaves no fragment;
    // a last line left without its line end (an edited log) is closed first
    // instead of being glued to the new one.
    if (!AppendWhole(path, line, "\r\n")) {
        PmMessageBoxF(MB_OK, "%sが開けません。", path.c_str());
        return false;
    }
    return true;
}
