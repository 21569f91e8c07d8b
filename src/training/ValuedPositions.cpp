/*
 * Turns lines of text into positions with valued moves and keeps those that pass the checks. Read
 * loads a file and hands it to ReadText, which cuts it into lines and gives each one that is not
 * blank or a comment to ParseLine. Good lines collect in m_Positions and bad ones become messages
 * in m_Problems, so one bad line does not end the reading.
 */
#include "training/ValuedPositions.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "core/BoardText.h"
#include "platform/FileAccess.h"

namespace {

// A whole decimal number, optionally signed, within low ... high.
bool ReadNumber(const std::string& text, long low, long high, int& out) {
    // Six characters cannot overflow a long, and an empty text is refused here because strtol
    // could pass it as 0.
    if (text.empty() || text.size() > 6)
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A lone "-" converts nothing, so end stays at the '-' and the text is refused, as is "12x"
    // with end at the 'x'.
    if (*end != '\0' || errno != 0 || value < low || value > high)
        return false;
    // strtol takes leading spaces and a '+'; a value is written without them.
    if (text[0] != '-' && (text[0] < '0' || text[0] > '9'))
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

// In a list that ParseLine accepted the first move holds the best value, so no loss is below 0 and
// -1 is free to mean not listed. With f5:4 d3:-2, d3 loses 4 - (-2) = 6.
int SValuedPosition::LossOf(int square) const {
    for (const SValuedMove& move : m_Moves)
        if (move.m_nSquare == square)
            return BestValue() - move.m_nValue;
    return -1;
}

bool CValuedPositions::ParseLine(const std::string& line, SValuedPosition& out,
                                 std::string& error) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    if (words.size() < 3) {
        error = "expected the 64 cells, the side to move, the move number and the moves";
        return false;
    }

    SValuedPosition position;
    if (!ParseBoardText(words[0], position.m_Board)) {
        error = "the board is not 64 cells of X, O and -";
        return false;
    }
    position.m_nColour = ParseSideText(words[1]);
    if (position.m_nColour == EMPTY) {
        error = "the side to move is not X or O: '" + words[1] + "'";
        return false;
    }
    if (!ReadNumber(words[2], 1, 60, position.m_nMoveNo)) {
        error = "the move number is not 1-60: '" + words[2] + "'";
        return false;
    }
    if (position.m_nMoveNo != position.m_Board.m_nMoveNo) {
        error = "move number " + words[2] + ", but the board's discs make it " +
                std::to_string(position.m_Board.m_nMoveNo);
        return false;
    }
    if (words.size() == 3) {
        error = "no move listed";
        return false;
    }

    bool listed[64] = {};
    for (size_t i = 3; i < words.size(); i++) {
        const std::string& item = words[i];
        const size_t colon = item.find(':');
        SValuedMove move;
        // The colon must be the third character, and that is tested first, so ParseSquare is asked
        // only about items with two characters before it. "f5:" can get through here with an empty
        // value, which ReadNumber then refuses.
        if (colon != 2 || (move.m_nSquare = ParseSquare(item.c_str())) < 0) {
            error = "'" + item + "' is not a move and its value, such as f5:-2";
            return false;
        }
        if (!ReadNumber(item.substr(3), -kMaxValue, kMaxValue, move.m_nValue)) {
            error = "the value of " + item.substr(0, 2) + " is not a whole number from -" +
                    std::to_string(kMaxValue) + " to " + std::to_string(kMaxValue) + ": '" +
                    item.substr(3) + "'";
            return false;
        }
        if (!position.m_Board.CanPut(move.m_nSquare, position.m_nColour)) {
            error = item.substr(0, 2) + " is not a legal move for " +
                    (position.m_nColour == BLACK ? "X" : "O");
            return false;
        }
        if (listed[move.m_nSquare]) {
            error = item.substr(0, 2) + " is listed twice";
            return false;
        }
        listed[move.m_nSquare] = true;
        // Equal values may follow each other; a rise is refused because BestValue takes the first
        // move's value as the best.
        if (!position.m_Moves.empty() && move.m_nValue > position.m_Moves.back().m_nValue) {
            error = "the values are not best first (" + item + " after a smaller value)";
            return false;
        }
        position.m_Moves.push_back(move);
    }
    // The position is built in a local and moved out only now, so no failed check leaves the
    // caller with a half-filled result.
    out = std::move(position);
    return true;
}

void CValuedPositions::ReadText(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before the skip test, so the numbers in messages match the file's lines with
        // blanks and comments included.
        number++;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        SValuedPosition position;
        std::string why;
        if (!ParseLine(line, position, why)) {
            m_Problems.push_back(name + ":" + std::to_string(number) + ": " + why);
            continue;
        }
        position.m_nLine = number;
        m_Positions.push_back(std::move(position));
    }
}

bool CValuedPositions::Read(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadRegularFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    ReadText(text, path);
    if (m_Positions.empty()) {
        error = "no position in " + path;
        return false;
    }
    return true;
}
