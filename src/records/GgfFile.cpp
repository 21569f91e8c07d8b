/*
 * Turns the text of a GGF file into a list of games and back. Read walks the text with one index:
 * it skips blanks, hands each "(;" to a fresh CRecordReader and goes on from the end that reader
 * reports. ReadFile adds the path to whatever reason Read gives. In the other direction GameText
 * builds one game, Write joins them and WriteFile puts the result in the file.
 */
#include "records/GgfFile.h"

#include <cstdio>

#include "platform/Cp932.h"
#include "platform/FileAccess.h"

namespace {

const char* const kStartBoard =
    "8 -------- -------- -------- ---O*--- ---*O--- -------- -------- -------- *";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A name as the program keeps it: UTF-8, control characters made blanks.
std::string NameRead(const std::string& value) {
    std::string name = TextToUtf8(value);
    // The unsigned cast keeps the bytes of a Japanese name, all 0x80 or above, from comparing as
    // negative numbers and turning into blanks.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return name;
}

// A property value as written: "]" and "\" take a backslash, control
// characters (line ends among them) become blanks.
std::string Escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == ']' || c == '\\')
            out += '\\';
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return out;
}

// The format must hold exactly one int conversion. The text is joined after formatting, so neither
// its length nor a '%' in it matters to the buffer.
std::string Numbered(const char* format, int number, const std::string& text) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer + text;
}

} // namespace

bool CGgfFile::Read(const std::string& text) {
    m_Games.clear();
    m_strError.clear();
    // Games gather here and reach m_Games only once the whole text is read, so a failure after
    // several good games still leaves m_Games empty.
    std::vector<Game> games;
    size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; // a UTF-8 byte order mark
    for (;;) {
        while (i < text.size() && IsBlank(text[i]))
            i++;
        if (i >= text.size())
            break;
        const int number = static_cast<int>(games.size()) + 1;
        if (text.compare(i, 2, "(;") != 0) {
            m_strError = games.empty()
                             ? "GGFの棋譜ではありません。"
                             : Numbered("%d局目のあとに棋譜でない文字があります。", number - 1, "");
            return false;
        }
        CRecordReader reader;
        const bool read = reader.ReadGgfGame(text, i);
        // Without an end there is no place from which to look for the next game, so the whole file
        // fails. A refused game that has an end is kept below with its reason.
        if (reader.GetEnd() == 0) {
            m_strError = Numbered("%d局目: ", number, reader.GetErrorText());
            return false;
        }
        Game game;
        game.m_strBlack = NameRead(reader.GetProperty("PB"));
        game.m_strWhite = NameRead(reader.GetProperty("PW"));
        game.m_strDate = NameRead(reader.GetProperty("DT"));
        game.m_strResult = NameRead(reader.GetProperty("RE"));
        if (read) {
            game.m_Moves = reader.GetMoves();
            game.m_nTurn = reader.GetTurn();
        } else {
            game.m_strError = reader.GetErrorText();
        }
        games.push_back(std::move(game));
        i = reader.GetEnd();
    }
    if (games.empty()) {
        m_strError = "GGFの棋譜がありません。";
        return false;
    }
    m_Games = std::move(games);
    return true;
}

bool CGgfFile::ReadFile(const std::string& path) {
    constexpr size_t kLimit = size_t(64) << 20;
    std::string text;
    if (!ReadRegularFile(path, text, kLimit)) {
        m_Games.clear();
        m_strError = path + "が開けません。";
        return false;
    }
    if (!Read(text)) {
        m_strError = path + "を読みこめませんでした。\n" + m_strError;
        return false;
    }
    return true;
}

std::string CGgfFile::GameText(const Game& game) {
    std::string text = "(;GM[Othello]PC[Pelmora]";
    if (!game.m_strDate.empty())
        text += "DT[" + Escaped(game.m_strDate) + "]";
    text += "PB[" + Escaped(game.m_strBlack) + "]PW[" + Escaped(game.m_strWhite) + "]";
    if (!game.m_strResult.empty())
        text += "RE[" + Escaped(game.m_strResult) + "]";
    text += std::string("TY[8]BO[") + kStartBoard + "]";
    // turn is the side expected next. A move by the other colour means that side passed, so the
    // pass is written first: two black moves in a row give "B[F5]W[PA]B[...".
    int turn = BLACK;
    for (const CRecordReader::Move& move : game.m_Moves) {
        if (move.m_nColour != turn)
            text += turn == BLACK ? "B[PA]" : "W[PA]";
        std::string square = SquareName(move.m_nSquare);
        square[0] = static_cast<char>(square[0] - 'a' + 'A');
        text += (move.m_nColour == BLACK ? "B[" : "W[") + square;
        // A negative time means unknown; zero is a known time and is written as "//0.00".
        if (move.m_dSeconds >= 0) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "//%.2f", move.m_dSeconds);
            text += seconds;
        }
        text += "]";
        turn = Opponent(move.m_nColour);
    }
    return text + ";)";
}

std::string CGgfFile::Write() const {
    std::string text;
    for (const Game& game : m_Games)
        text += GameText(game) + "\r\n";
    return text;
}

bool CGgfFile::WriteFile(const std::string& path, std::string* error) const {
    return ReplaceFile(path, Write(), error);
}

std::string CGgfFile::PersonName() {
    return "あなた";
}

std::string CGgfFile::ComputerName(int level) {
    return "Lv " + std::to_string(level);
}

int CGgfFile::ComputerLevel(const std::string& name) {
    // "Lv " and one or two digits make 4 or 5 characters.
    if (name.size() < 4 || name.size() > 5 || name.compare(0, 3, "Lv ") != 0)
        return 0;
    int level = 0;
    for (size_t i = 3; i < name.size(); i++) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        level = level * 10 + (name[i] - '0');
    }
    // The test of the first digit refuses a leading zero: "Lv 05" gives 0 although its digits make
    // 5. "Lv 12" gives 0 because it is above 11.
    return level >= 1 && level <= 11 && name[3] != '0' ? level : 0;
}

std::string CGgfFile::DateText(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d_%02d:%02d:%02d.UTC", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string CGgfFile::Describe(const Game& game, int index) {
    std::string line = std::to_string(index) + ". " +
                       (game.m_strBlack.empty() ? "?" : game.m_strBlack) + " - " +
                       (game.m_strWhite.empty() ? "?" : game.m_strWhite);
    if (!game.m_strResult.empty())
        line += "  " + game.m_strResult;
    // Only the day is shown. In a date without '_' find gives npos, and substr then keeps the
    // whole text.
    if (!game.m_strDate.empty())
        line += "  " + game.m_strDate.substr(0, game.m_strDate.find('_'));
    if (!game.m_strError.empty())
        return line + "  " + game.m_strError;
    return line + "  " + std::to_string(game.m_Moves.size()) + "手";
}
