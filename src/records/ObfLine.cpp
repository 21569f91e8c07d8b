/*
 * Reads one line of an OBF file and compares scores. Read forgets the scores and error of the line
 * before, cuts the text at the semicolons, takes board and side from the first part and checks
 * each further part as a legal move with its score. The first fault ends the reading through Fail,
 * which keeps the message and gives KIND_ERROR.
 */
#include "records/ObfLine.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "core/BoardText.h"

namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A signed whole number from -64 to 64 ("+18", "-2", "0"), else false.
bool ReadScore(const std::string& text, int& score) {
    // One sign is skipped, then one or two digits must remain, so "+" and "+100" fail. For an
    // empty text, text[0] is the terminating zero and the size test refuses it.
    size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (i >= text.size() || text.size() - i > 2)
        return false;
    for (size_t k = i; k < text.size(); k++)
        if (text[k] < '0' || text[k] > '9')
            return false;
    score = std::atoi(text.c_str() + (text[0] == '+' ? 1 : 0));
    return score >= -64 && score <= 64;
}

} // namespace

CObfLine::EKind CObfLine::Fail(const std::string& error) {
    m_strError = error;
    return KIND_ERROR;
}

CObfLine::EKind CObfLine::Read(const std::string& line) {
    m_Scores.clear();
    m_strError.clear();
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '%')
        return KIND_COMMENT;

    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ';');)
        parts.push_back(Trimmed(part));

    // parts[0] exists because text is not empty: even a lone ";" gives one empty part.
    std::istringstream position(parts[0]);
    std::string cells, side, more;
    position >> cells >> side >> more;
    if (!ParseBoardText(cells, m_Board))
        return Fail("the board is not 64 cells of X x * b B (black), O o w W (white), - . (empty) "
                    "with at least four discs");
    m_nColour = ParseSideText(side);
    if (m_nColour == EMPTY || !more.empty())
        return Fail("the board is not followed by the side to move, X x * b B or O o w W");

    // Scores are added as they are read, so after an error the moves before the bad one are still
    // in m_Scores; go by the returned kind.
    for (size_t i = 1; i < parts.size(); i++) {
        const std::string& item = parts[i];
        if (item.empty())
            continue;
        const size_t colon = item.find(':');
        const std::string move = Trimmed(item.substr(0, colon));
        const int square = move.size() == 2 ? ParseSquare(move.c_str()) : -1;
        SScore score{square, 0};
        if (colon == std::string::npos || square < 0 ||
            !ReadScore(Trimmed(item.substr(colon + 1)), score.m_nScore))
            return Fail("'" + item + "' is not a move with its score, such as F5:+18");
        if (m_Board.FlipMask(square, m_nColour) == 0)
            return Fail("'" + item + "': " + move + " is not a legal move in the position");
        m_Scores.push_back(score);
    }
    return KIND_POSITION;
}

bool CObfLine::BestScore(int& score) const {
    if (m_Scores.empty())
        return false;
    score = m_Scores[0].m_nScore;
    for (const SScore& s : m_Scores)
        score = std::max(score, s.m_nScore);
    return true;
}

bool CObfLine::Agrees(int given, int result, int empties) {
    if (given == result)
        return true;
    if (given % 2 != 0)
        return false;
    // With a result of 10 and 4 empty squares, 12 and 14 agree and 16 does not; 11 has already
    // failed as odd.
    if (result > 0)
        return given > result && given <= result + empties;
    if (result < 0)
        return given < result && given >= result - empties;
    return false; // a draw is a draw however the empty squares are counted
}
