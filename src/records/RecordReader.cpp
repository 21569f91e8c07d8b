#include "records/RecordReader.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// What may stand between the moves of a transcript (a single dash as well,
// handled where dashes are read, since two of them are a pass).
bool IsSeparator(char c) {
    return IsBlank(c) || c == ',';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length of the well-formed UTF-8 character at text[i], 0 when the bytes
// there are not one.
size_t Utf8Length(const std::string& text, size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80                ? 1
                    : c >= 0xC2 && c < 0xE0 ? 2
                    : c >= 0xE0 && c < 0xF0 ? 3
                    : c >= 0xF0 && c < 0xF5 ? 4
                                            : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; k++)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// The piece of text at begin a message names as the move: a word (letters,
// then digits: "Z9", "x") when it starts with a letter, else everything up to
// the next separator; at most 12 characters, odd bytes written as \xNN.
std::string Shown(const std::string& text, size_t begin) {
    size_t end = begin;
    if (IsLetter(text[begin])) {
        while (end < text.size() && IsLetter(text[end]))
            end++;
        while (end < text.size() && IsDigit(text[end]))
            end++;
    } else {
        while (end < text.size() && !IsSeparator(text[end]))
            end++;
    }
    std::string shown;
    int characters = 0;
    for (size_t i = begin; i < end && characters < 12; characters++) {
        size_t length = Utf8Length(text, i);
        if (length == 0 || static_cast<unsigned char>(text[i]) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", static_cast<unsigned char>(text[i]));
            shown += escaped;
            i++;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    return shown;
}

// The length of a pass written at text[i] ("PA", "PS", "PASS", any case), else 0.
size_t PassLength(const std::string& text, size_t i) {
    auto at = [&](size_t k) { return i + k < text.size() ? Upper(text[i + k]) : '\0'; };
    if (at(0) != 'P')
        return 0;
    if (at(1) == 'A' && at(2) == 'S' && at(3) == 'S')
        return 4;
    return at(1) == 'A' || at(1) == 'S' ? 2 : 0;
}

// The square written at text[i] ("f5" or "F5"), else -1.
int SquareAt(const std::string& text, size_t i) {
    if (i + 1 >= text.size())
        return -1;
    char column = Upper(text[i]), row = text[i + 1];
    if (column < 'A' || column > 'H' || row < '1' || row > '8')
        return -1;
    return (column - 'A') + 8 * (row - '1');
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        begin++;
    while (end > begin && IsBlank(text[end - 1]))
        end--;
    return text.substr(begin, end - begin);
}

// A GGF board value: the size 8, then the 64 cells a1 ... h8 ('-' empty, '*'
// black, 'O' white) and the side to move, blanks anywhere between. True when
// it is the starting position with black to move.
bool IsStartBoard(const std::string& value) {
    size_t i = 0;
    while (i < value.size() && IsBlank(value[i]))
        i++;
    if (value.compare(i, 1, "8") != 0 || (i + 1 < value.size() && IsDigit(value[i + 1])))
        return false;
    std::string cells;
    for (i++; i < value.size(); i++)
        if (!IsBlank(value[i]))
            cells += value[i] == 'o' ? 'O' : value[i];
    if (cells.size() != 65)
        return false;
    for (int s = 0; s < 64; s++) {
        char want = (s == 27 || s == 36) ? 'O' : (s == 28 || s == 35) ? '*' : '-';
        if (cells[s] != want)
            return false;
    }
    return cells[64] == '*';
}

// The time of a GGF move value "F5/value/time" in seconds, -1 when it has
// none or it is not a plain non-negative number.
double SecondsOf(const std::string& value) {
    const size_t first = value.find('/');
    const size_t second = first == std::string::npos ? first : value.find('/', first + 1);
    if (second == std::string::npos)
        return -1;
    const std::string time = Trimmed(value.substr(second + 1));
    if (time.empty() || !(IsDigit(time[0]) || time[0] == '.'))
        return -1;
    char* end = nullptr;
    const double seconds = std::strtod(time.c_str(), &end);
    return *end == '\0' && seconds >= 0 && seconds < 1e9 ? seconds : -1;
}

std::string Format(const char* format, int number, const std::string& a, const std::string& b,
                   const std::string& c = "") {
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, number, a.c_str(), b.c_str(), c.c_str());
    return buffer;
}

const char* ColourName(int colour) {
    return colour == BLACK ? "黒" : "白";
}

} // namespace

void CRecordReader::Start() {
    m_Board.Init();
    m_nTurn = BLACK;
    m_bPassDue = false;
    m_bOver = false;
    m_Moves.clear();
    m_Properties.clear();
    m_nEnd = 0;
    m_nError = ERR_NONE;
    m_nErrorMoveNo = 0;
    m_nErrorColour = 0;
    m_strErrorMove.clear();
}

bool CRecordReader::Fail(EError error, const std::string& move, int colour) {
    m_nError = error;
    m_strErrorMove = move;
    m_nErrorColour = colour;
    m_nErrorMoveNo = (error == ERR_NO_MOVES || error == ERR_GGF_START || error == ERR_GGF_FORM)
                         ? 0
                         : m_Board.m_nMoveNo;
    return false;
}

bool CRecordReader::PlaySquare(int square, int colour) {
    std::string name = SquareName(square);
    name[0] = Upper(name[0]);
    if (colour != 0 && colour != m_nTurn)
        return Fail(ERR_WRONG_COLOUR, name, colour);
    if (m_Board.m_cCell[square] != EMPTY)
        return Fail(ERR_OCCUPIED, name, m_nTurn);
    if (!m_Board.CanPut(square, m_nTurn))
        return Fail(ERR_NO_FLIP, name, m_nTurn);
    m_Board.Put(square, m_nTurn);
    m_Moves.push_back({square, m_nTurn});
    m_bPassDue = false;
    // The next side to move; a side without a move passes, and when neither
    // side has one the game is over (the turn then stays with the last mover).
    m_nTurn = Opponent(m_nTurn);
    if (m_Board.m_nMoveNo > 60) {
        m_bOver = true;
    } else if (m_Board.LegalMask(m_nTurn) == 0) {
        m_nTurn = Opponent(m_nTurn);
        if (m_Board.LegalMask(m_nTurn) == 0)
            m_bOver = true;
        else
            m_bPassDue = true;
    }
    return true;
}

bool CRecordReader::PlayPass(const std::string& written, int colour) {
    // The rules have already passed for the side without a move; its written
    // pass only confirms that. Any other pass gives up a legal move.
    if (m_bPassDue && (colour == 0 || colour == Opponent(m_nTurn))) {
        m_bPassDue = false;
        return true;
    }
    return Fail(ERR_CANNOT_PASS, written, colour != 0 ? colour : m_nTurn);
}

bool CRecordReader::ReadTranscript(const std::string& text) {
    const size_t n = text.size();
    bool blank = true, anyMove = false;
    for (char c : text)
        if (!IsBlank(c))
            blank = false;
    size_t i = 0;
    while (i < n && !m_bOver) {
        const char c = text[i];
        if (IsSeparator(c)) {
            i++;
            continue;
        }
        if (c == '-') {
            // One dash separates two moves, two of them are a pass.
            size_t run = 0;
            while (i + run < n && text[i + run] == '-')
                run++;
            if (run > 2)
                return Fail(ERR_NOT_A_MOVE, text.substr(i, run > 12 ? 12 : run), m_nTurn);
            if (run == 2) {
                anyMove = true;
                if (!PlayPass("--", 0))
                    return false;
            }
            i += run;
            continue;
        }
        // A move number ("1.", "12", "3..."), only where a word begins: digits
        // right after a square are not part of any move.
        if (IsDigit(c) && (i == 0 || IsSeparator(text[i - 1]) || text[i - 1] == '-')) {
            while (i < n && IsDigit(text[i]))
                i++;
            while (i < n && (text[i] == '.' || text[i] == ':' || text[i] == ')'))
                i++;
            continue;
        }
        if (size_t length = PassLength(text, i)) {
            anyMove = true;
            if (!PlayPass(text.substr(i, length), 0))
                return false;
            i += length;
            continue;
        }
        int square = SquareAt(text, i);
        if (square < 0)
            return Fail(ERR_NOT_A_MOVE, Shown(text, i), m_nTurn);
        anyMove = true;
        if (!PlaySquare(square, 0))
            return false;
        i += 2;
    }
    if (!anyMove && !blank)
        return Fail(ERR_NO_MOVES, "", 0);
    return true;
}

bool CRecordReader::ReadGgf(const std::string& text, size_t begin) {
    // The properties up to ";)": NAME[value], a backslash keeping the
    //    character after it inside the value.
    struct Written {
        int m_nColour;
        std::string m_strValue;
    };
    std::vector<Written> moves;
    std::string board;
    bool haveBoard = false;
    const size_t n = text.size();
    size_t i = begin + 2;
    for (;;) {
        while (i < n && IsBlank(text[i]))
            i++;
        if (i >= n)
            return Fail(ERR_GGF_FORM, "", 0);
        if (text.compare(i, 2, ";)") == 0)
            break;
        size_t nameBegin = i;
        while (i < n && IsLetter(text[i]))
            i++;
        std::string name = text.substr(nameBegin, i - nameBegin);
        while (i < n && IsBlank(text[i]))
            i++;
        if (name.empty() || i >= n || text[i] != '[')
            return Fail(ERR_GGF_FORM, "", 0);
        std::string value;
        for (i++; i < n && text[i] != ']'; i++) {
            if (text[i] == '\\' && i + 1 < n)
                i++;
            value += text[i];
        }
        if (i >= n)
            return Fail(ERR_GGF_FORM, "", 0);
        i++;
        if (name == "B" || name == "W") {
            moves.push_back({name == "B" ? BLACK : WHITE, value});
            continue;
        }
        if (name == "BO") {
            board = value;
            haveBoard = true;
        }
        m_Properties.push_back({name, value});
    }
    m_nEnd = i + 2;

    // The board, then the moves from it.
    if (haveBoard && !IsStartBoard(board))
        return Fail(ERR_GGF_START, "", 0);
    for (const Written& move : moves) {
        if (m_bOver)
            break;
        std::string value = Trimmed(move.m_strValue.substr(0, move.m_strValue.find('/')));
        if (value.empty())
            return Fail(ERR_NOT_A_MOVE, "", move.m_nColour);
        size_t passLength = value == "--" ? 2 : PassLength(value, 0);
        if (passLength == value.size()) {
            if (!PlayPass(value, move.m_nColour))
                return false;
            continue;
        }
        int square = value.size() == 2 ? SquareAt(value, 0) : -1;
        if (square < 0)
            return Fail(ERR_NOT_A_MOVE, Shown(value, 0), move.m_nColour);
        if (!PlaySquare(square, move.m_nColour))
            return false;
        m_Moves.back().m_dSeconds = SecondsOf(move.m_strValue);
    }
    return true;
}

bool CRecordReader::ReadGgfGame(const std::string& text, size_t begin) {
    Start();
    if (text.compare(begin, 2, "(;") != 0)
        return Fail(ERR_GGF_FORM, "", 0);
    return ReadGgf(text, begin);
}

std::string CRecordReader::GetProperty(const std::string& name) const {
    for (const Property& property : m_Properties)
        if (property.m_strName == name)
            return property.m_strValue;
    return "";
}

bool CRecordReader::Read(const std::string& text) {
    Start();
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        i++;
    if (text.compare(i, 2, "(;") == 0)
        return ReadGgf(text, i);
    return ReadTranscript(text);
}

std::string CRecordReader::GetErrorText() const {
    const int no = m_nErrorMoveNo;
    const std::string& move = m_strErrorMove;
    const std::string colour = m_nErrorColour ? ColourName(m_nErrorColour) : "";
    switch (m_nError) {
    case ERR_NONE:
        return "";
    case ERR_NOT_A_MOVE:
        return Format("%d手目の「%s」は手として読めません。", no, move, colour);
    case ERR_OCCUPIED:
        return Format("%d手目の%s（%s）は置けません。そのマスにはもう石があります。", no, move,
                      colour);
    case ERR_NO_FLIP:
        return Format("%d手目の%s（%s）は置けません。裏返せる石がありません。", no, move, colour);
    case ERR_CANNOT_PASS:
        return Format("%d手目の%s（%s）はパスできません。置ける場所があります。", no, move, colour);
    case ERR_WRONG_COLOUR:
        return Format("%d手目の%s（%s）は読めません。%sの番です。", no, move, colour,
                      ColourName(m_nTurn));
    case ERR_NO_MOVES:
        return "棋譜の手が見つかりません。";
    case ERR_GGF_START:
        return "初期配置から始まらないGGFの棋譜は読みこめません。";
    case ERR_GGF_FORM:
        return "GGFの棋譜が途中で切れているか、形がくずれています。";
    }
    return "";
}
