#include "records/RecordFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "records/PelmoraDoc.h"

namespace {

// Boards read from a file have no valid empty list; their bitboards are
// rebuilt from the cells.
void FinishReadBoard(CRevBoard& board) {
    board.m_bEmptyList = 0;
    board.m_nFound = 0;
    board.SyncBits();
}

// Zeroes the whole object, so fields that a file does not carry have a defined value. This works
// only while CRevBoard stays a plain type that may be filled bytewise.
CRevBoard EmptyBoard() {
    CRevBoard board;
    std::memset(static_cast<void*>(&board), 0, sizeof(board));
    return board;
}

// Appends values to m_Bytes with the low byte first, whatever the byte order of the machine:
// U16(0x0102) gives 02 01. CReader must mirror each form.
class CWriter {
  public:
    std::vector<uint8_t> m_Bytes;

    void U8(uint8_t v) { m_Bytes.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; i++)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // The bit pattern is copied unchanged, so a clock comes back exactly as it was saved.
    void F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; i++)
            U8(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void Bytes(const int8_t* p, size_t n) {
        for (size_t i = 0; i < n; i++)
            U8(static_cast<uint8_t>(p[i]));
    }
    // The length takes one byte below 255, else FF and two bytes, else FF FF FF and four bytes:
    // 300 bytes of text start with FF 2C 01. A length of 0xFFFE must take the longest form,
    // because the reader takes that word for the mark of a 16-bit string.
    void String(const std::string& s) {
        size_t n = s.size();
        if (n < 0xFF) {
            U8(static_cast<uint8_t>(n));
        } else if (n < 0xFFFE) {
            U8(0xFF);
            U16(static_cast<uint16_t>(n));
        } else {
            U8(0xFF);
            U16(0xFFFF);
            U32(static_cast<uint32_t>(n));
        }
        m_Bytes.insert(m_Bytes.end(), s.begin(), s.end());
    }
    // Takes 76 bytes: three 4-byte numbers and 64 cells. The empty list and the bitboards are left
    // out, since the reader can do without the one and rebuild the other.
    void Position(const CRevBoard& b) {
        I32(b.m_nMoveNo);
        I32(b.m_nBlack);
        I32(b.m_nWhite);
        Bytes(b.m_cCell, 64);
    }
};

// Reads what CWriter writes. The fixed-size reads do not check the end of the data, so the caller
// must make sure of enough bytes first; String and StringLength check for themselves.
class CReader {
  public:
    CReader(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}

    // Cannot wrap below zero as long as m_nPos never passes m_nSize, which is why a length must be
    // checked before the position moves.
    size_t Left() const { return m_nSize - m_nPos; }
    bool Has(size_t n) const { return Left() >= n; }

    uint8_t U8() { return m_pData[m_nPos++]; }
    uint16_t U16() {
        uint16_t v = static_cast<uint16_t>(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
        m_nPos += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        // The cast comes before the shift because a byte promoted to int and shifted by 24 could
        // reach the sign bit.
        for (int i = 0; i < 4; i++)
            v |= static_cast<uint32_t>(m_pData[m_nPos + i]) << (8 * i);
        m_nPos += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    double F64() {
        uint64_t bits = 0;
        for (int i = 0; i < 8; i++)
            bits |= static_cast<uint64_t>(m_pData[m_nPos + i]) << (8 * i);
        m_nPos += 8;
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    void Bytes(int8_t* out, size_t n) {
        std::memcpy(out, m_pData + m_nPos, n);
        m_nPos += n;
    }
    void Position(CRevBoard& b) {
        // Starts from a zeroed board so that nothing of the old contents of b survives. The cells
        // must be in place before FinishReadBoard, which builds the bitboards from them.
        b = EmptyBoard();
        b.m_nMoveNo = I32();
        b.m_nBlack = I32();
        b.m_nWhite = I32();
        Bytes(b.m_cCell, 64);
        std::memset(b.m_cEmpty, 0xFF, sizeof(b.m_cEmpty));
        FinishReadBoard(b);
    }

    // A length prefix; unicode is set when the 0xFFFE marker came first.
    bool StringLength(uint64_t& length, bool& unicode) {
        unicode = false;
        if (!Has(1))
            return false;
        uint8_t b = U8();
        if (b < 0xFF) {
            length = b;
            return true;
        }
        if (!Has(2))
            return false;
        uint16_t w = U16();
        // After the marker the length starts again in the same form and counts 16-bit units: FF FE
        // FF 03 announces three units, which are six bytes.
        if (w == 0xFFFE) {
            unicode = true;
            if (!Has(1))
                return false;
            b = U8();
            if (b < 0xFF) {
                length = b;
                return true;
            }
            if (!Has(2))
                return false;
            w = U16();
        }
        if (w < 0xFFFF) {
            length = w;
            return true;
        }
        if (!Has(4))
            return false;
        length = U32();
        return true;
    }

    // An archive string, answered in code page 932.
    bool String(std::string& out) {
        uint64_t length;
        bool unicode;
        if (!StringLength(length, unicode))
            return false;
        // The length is held in 64 bits so that doubling a 32-bit count cannot wrap and slip past
        // the comparison with Left().
        uint64_t bytes = unicode ? length * 2 : length;
        if (bytes > Left())
            return false;
        if (!unicode) {
            out.assign(reinterpret_cast<const char*>(m_pData + m_nPos), static_cast<size_t>(bytes));
            m_nPos += static_cast<size_t>(bytes);
            return true;
        }
        // The length is already known to fit the data, so a damaged prefix cannot ask for a huge
        // vector here, and the unchecked U16 calls stay inside the data.
        std::vector<uint16_t> units(static_cast<size_t>(length));
        for (auto& u : units)
            u = U16();
        out = Utf8ToCp932(Utf16ToUtf8(units));
        return true;
    }

  private:
    // Appends one code point as one to four bytes; 0x3042 becomes E3 81 82.
    static void AppendUtf8(std::string& s, uint32_t c) {
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Joins surrogate pairs into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. A surrogate without its partner, also one at the very end, becomes a question mark,
    // so the UTF-8 stays well formed.
    static std::string Utf16ToUtf8(const std::vector<uint16_t>& units) {
        std::string s;
        for (size_t i = 0; i < units.size(); i++) {
            uint32_t c = units[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                i++;
            } else if (c >= 0xD800 && c < 0xE000) {
                c = '?';
            }
            AppendUtf8(s, c);
        }
        return s;
    }

    // Borrowed, not owned: the bytes must outlive the reader.
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

// Compares only what a record file stores. The empty list and bitboards may differ between a board
// that was read and one that was played, though the position is the same.
bool SamePosition(const CRevBoard& a, const CRevBoard& b) {
    return a.m_nMoveNo == b.m_nMoveNo && a.m_nBlack == b.m_nBlack && a.m_nWhite == b.m_nWhite &&
           std::memcmp(a.m_cCell, b.m_cCell, 64) == 0;
}

// A player's clock, in seconds. No game is played for a week, and anything
// larger (or not a number) would overflow the whole seconds the program
// hands to the engine, the status bar and the results log.
constexpr double kMaxClockSeconds = 7 * 24 * 3600.0;

bool IsTime(double t) {
    return std::isfinite(t) && t >= 0.0 && t <= kMaxClockSeconds;
}

// The colour to move in a position after a move of mover: the opponent when
// it has a move, else the mover again, 0 when neither can move (game over).
int ColourToMove(const CRevBoard& position, int mover) {
    // A copy, because the position is const and its derived fields are prepared before the search
    // for moves.
    CRevBoard board = position;
    FinishReadBoard(board);
    if (board.HasMove(Opponent(mover)))
        return Opponent(mover);
    if (board.HasMove(mover))
        return mover;
    return 0;
}

} // namespace

// The zeroed record is a blank to be filled, not a valid game: levels of 0 and a history without
// discs would both fail Validate.
CRecordFile::CRecordFile()
    : m_Board(EmptyBoard()), m_nCurrent(0), m_nLast(0), m_bShowEval(0), m_nReserved(0), m_nState(0),
      m_bGameOver(0), m_nTurn(0), m_nBlack(0), m_nWhite(0), m_dBlackTime(0), m_dWhiteTime(0),
      m_nMode(0), m_nBlackLevel(0), m_nWhiteLevel(0), m_bBlackRandom(0), m_bWhiteRandom(0) {
    std::memset(m_cMoveNo, 0, sizeof(m_cMoveNo));
    std::memset(m_cMover, 0, sizeof(m_cMover));
    for (auto& b : m_History)
        b = EmptyBoard();
    for (int i = 0; i < 64; i++)
        m_dBlackTimeAt[i] = m_dWhiteTimeAt[i] = 0.0;
}

// Title and version are converted because the record holds strings in code page 932, the form in
// which CReader answers them and Encode writes them.
void CRecordFile::FromDocument(const CPelmoraDoc& doc) {
    m_strTitle = Utf8ToCp932(doc.m_strTitle);
    m_strVersion = Utf8ToCp932(doc.m_strVersion);
    m_Board = doc.m_Board;
    std::memcpy(m_cMoveNo, doc.m_cMoveNo, 64);
    std::memcpy(m_cMover, doc.m_cMover, 64);
    for (int i = 0; i < 64; i++) {
        m_History[i] = doc.m_History[i];
        m_dBlackTimeAt[i] = doc.m_dBlackTimeAt[i];
        m_dWhiteTimeAt[i] = doc.m_dWhiteTimeAt[i];
    }
    m_nCurrent = doc.m_nCurrent;
    m_nLast = doc.m_nLast;
    m_bShowEval = doc.m_bShowEval;
    m_nReserved = 0;
    m_nState = doc.m_nState;
    m_bGameOver = doc.m_bGameOver;
    m_nTurn = doc.m_nTurn;
    m_nBlack = doc.m_nBlack;
    m_nWhite = doc.m_nWhite;
    m_dBlackTime = doc.m_dBlackTime;
    m_dWhiteTime = doc.m_dWhiteTime;
    m_nMode = doc.m_nMode;
    m_nBlackLevel = doc.m_nBlackLevel;
    m_nWhiteLevel = doc.m_nWhiteLevel;
    m_bBlackRandom = doc.m_bBlackRandom;
    m_bWhiteRandom = doc.m_bWhiteRandom;
}

// Needs a record that has passed Validate, since the document will use the indices as they are.
// Title, version, settings and results of the document are left alone, and so is m_nValueAt: the
// engine's values of the previous game stay until the caller forgets them.
void CRecordFile::ToDocument(CPelmoraDoc& doc) const {
    doc.m_Board = m_Board;
    FinishReadBoard(doc.m_Board);
    std::memcpy(doc.m_cMoveNo, m_cMoveNo, 64);
    std::memcpy(doc.m_cMover, m_cMover, 64);
    for (int i = 0; i < 64; i++) {
        doc.m_History[i] = m_History[i];
        // Done for all 64 entries, so no board in the document keeps an empty list or bitboards
        // that disagree with its cells.
        FinishReadBoard(doc.m_History[i]);
        doc.m_dBlackTimeAt[i] = m_dBlackTimeAt[i];
        doc.m_dWhiteTimeAt[i] = m_dWhiteTimeAt[i];
    }
    doc.m_nCurrent = m_nCurrent;
    doc.m_nLast = m_nLast;
    doc.m_bShowEval = m_bShowEval;
    doc.m_nState = m_nState;
    doc.m_bGameOver = m_bGameOver;
    doc.m_nTurn = m_nTurn;
    doc.m_nBlack = m_nBlack;
    doc.m_nWhite = m_nWhite;
    doc.m_dBlackTime = m_dBlackTime;
    doc.m_dWhiteTime = m_dWhiteTime;
    doc.m_nMode = m_nMode;
    doc.m_nBlackLevel = m_nBlackLevel;
    doc.m_nWhiteLevel = m_nWhiteLevel;
    doc.m_bBlackRandom = m_bBlackRandom;
    doc.m_bWhiteRandom = m_bWhiteRandom;
}

// The order and width of these writes are the file format; a change here needs the same change in
// Decode and in kBodySize. With 64 history entries the part after the two strings comes to 6164
// bytes, 4864 of them for the history.
std::vector<uint8_t> CRecordFile::Encode() const {
    CWriter w;
    // The 2 stands for the one-byte length prefixes of two short strings; longer ones merely make
    // the vector grow.
    w.m_Bytes.reserve(m_strTitle.size() + m_strVersion.size() + 2 + kBodySize);
    w.String(m_strTitle);
    w.String(m_strVersion);
    w.Position(m_Board);
    w.Bytes(m_cMoveNo, 64);
    w.Bytes(m_cMover, 64);
    for (const auto& b : m_History)
        w.Position(b);
    w.I32(m_nCurrent);
    w.I32(m_nLast);
    for (double t : m_dBlackTimeAt)
        w.F64(t);
    for (double t : m_dWhiteTimeAt)
        w.F64(t);
    w.I32(m_bShowEval);
    // Zero is written instead of m_nReserved, so a value read from some file is not passed on.
    w.I32(0);
    w.I32(m_nState);
    w.I32(m_bGameOver);
    w.I32(m_nTurn);
    w.I32(m_nBlack);
    w.I32(m_nWhite);
    w.F64(m_dBlackTime);
    w.F64(m_dWhiteTime);
    w.I32(m_nMode);
    w.I32(m_nBlackLevel);
    w.I32(m_nWhiteLevel);
    w.I32(m_bBlackRandom);
    w.I32(m_bWhiteRandom);
    // A member of a local object is not moved by itself on return; without std::move the bytes
    // would be copied.
    return std::move(w.m_Bytes);
}

// Answers false so that a check can note its reason and leave in one statement.
bool CRecordFile::Fail(const std::string& why) {
    m_strError = why;
    return false;
}

// Fills the members while it reads, so after a false answer the record may be half old and half
// new and must not be used.
bool CRecordFile::Decode(const uint8_t* data, size_t size) {
    m_strError.clear();
    CReader r(data, size);
    if (!r.String(m_strTitle))
        return Fail("the title string is cut short");
    if (!r.String(m_strVersion))
        return Fail("the version string is cut short");
    // The body must have exactly this size. This one test is what allows all the reads below to go
    // without checks of their own.
    if (r.Left() < kBodySize)
        return Fail("the body is " + std::to_string(r.Left()) + " bytes, not " +
                    std::to_string(kBodySize));
    if (r.Left() > kBodySize)
        return Fail(std::to_string(r.Left() - kBodySize) + " bytes follow the body");
    r.Position(m_Board);
    r.Bytes(m_cMoveNo, 64);
    r.Bytes(m_cMover, 64);
    for (auto& b : m_History)
        r.Position(b);
    m_nCurrent = r.I32();
    m_nLast = r.I32();
    for (double& t : m_dBlackTimeAt)
        t = r.F64();
    for (double& t : m_dWhiteTimeAt)
        t = r.F64();
    m_bShowEval = r.I32();
    m_nReserved = r.I32();
    m_nState = r.I32();
    m_bGameOver = r.I32();
    m_nTurn = r.I32();
    m_nBlack = r.I32();
    m_nWhite = r.I32();
    m_dBlackTime = r.F64();
    m_dWhiteTime = r.F64();
    m_nMode = r.I32();
    m_nBlackLevel = r.I32();
    m_nWhiteLevel = r.I32();
    m_bBlackRandom = r.I32();
    m_bWhiteRandom = r.I32();
    return true;
}

// A position that play can reach in count and move number: cells 0-2, the
// counts and the move number agreeing with the cells, the centre occupied.
bool CRecordFile::CheckPosition(const CRevBoard& board, const char* what) {
    if (board.m_nMoveNo < 1 || board.m_nMoveNo > 61)
        return Fail(std::string(what) + ": move number " + std::to_string(board.m_nMoveNo));
    int count[3] = {0, 0, 0};
    for (int s = 0; s < 64; s++) {
        // Tested before the cell is used as an index into count.
        if (board.m_cCell[s] < 0 || board.m_cCell[s] > 2)
            return Fail(std::string(what) + ": cell " + std::to_string(s) + " holds " +
                        std::to_string(board.m_cCell[s]));
        count[board.m_cCell[s]]++;
    }
    if (count[1] != board.m_nBlack || count[2] != board.m_nWhite)
        return Fail(std::string(what) + ": disc counts disagree with the cells");
    // Four discs are there at the start and each move adds one, so the start has 4 - 3 = 1 and a
    // full board 64 - 3 = 61.
    if (board.m_nMoveNo != count[1] + count[2] - 3)
        return Fail(std::string(what) + ": move number disagrees with the discs");
    // These squares are filled at the start, and a disc can be turned over but never leaves the
    // board.
    for (int s : {27, 28, 35, 36})
        if (board.m_cCell[s] == 0)
            return Fail(std::string(what) + ": a centre square is empty");
    return true;
}

// The order of the checks matters: the history indices are tested before they index an array, and
// each position before the replay uses it. The first failure ends the work, and only m_strError is
// changed. The strings are compared byte for byte in the form the record holds.
bool CRecordFile::Validate(const std::string& title, const std::string& version) {
    m_strError.clear();
    if (m_strTitle != title)
        return Fail("title \"" + m_strTitle + "\" is not \"" + title + "\"");
    if (m_strVersion != version)
        return Fail("version \"" + m_strVersion + "\" is not \"" + version + "\"");

    // Single fields.
    if (m_nCurrent < 0 || m_nCurrent > 60 || m_nLast < m_nCurrent || m_nLast > 60)
        return Fail("history indices current " + std::to_string(m_nCurrent) + ", last " +
                    std::to_string(m_nLast));
    auto flag = [](int32_t v) { return v == 0 || v == 1; };
    if (!flag(m_bShowEval) || !flag(m_bGameOver) || !flag(m_bBlackRandom) || !flag(m_bWhiteRandom))
        return Fail("a flag is neither 0 nor 1");
    if (m_nState < STATE_THINK || m_nState > STATE_END)
        return Fail("game state " + std::to_string(m_nState));
    if (m_nTurn != 1 && m_nTurn != 2)
        return Fail("colour to move " + std::to_string(m_nTurn));
    if (m_nMode < MODE_YOU_BLACK || m_nMode > MODE_COMPUTERS)
        return Fail("play mode " + std::to_string(m_nMode));
    if (m_nBlackLevel < 1 || m_nBlackLevel > 11 || m_nWhiteLevel < 1 || m_nWhiteLevel > 11)
        return Fail("computer level out of 1-11");
    if (!IsTime(m_dBlackTime) || !IsTime(m_dWhiteTime))
        return Fail("a clock is negative, not a number or above a week");
    for (int i = 0; i < 64; i++)
        if (!IsTime(m_dBlackTimeAt[i]) || !IsTime(m_dWhiteTimeAt[i]))
            return Fail("clock snapshot " + std::to_string(i) +
                        " is negative, not a number or above a week");

    // Positions: the board, and every recorded history entry (later entries are never used).
    if (!CheckPosition(m_Board, "board"))
        return false;
    for (int k = 0; k <= m_nLast; k++) {
        std::string what = "history " + std::to_string(k);
        if (!CheckPosition(m_History[k], what.c_str()))
            return false;
        // The history has one entry for each disc placed; a pass adds none. With this, entry k
        // holds k + 4 discs.
        if (m_History[k].m_nMoveNo != k + 1)
            return Fail(what + ": move number is not " + std::to_string(k + 1));
    }
    // The fixed starting position anchors the replay below: if entry 0 is right and each move
    // leads to the next entry, the replayed entries are all reachable.
    CRevBoard start;
    start.Init();
    if (!SamePosition(m_History[0], start))
        return Fail("history 0 is not the starting position");
    if (!SamePosition(m_Board, m_History[m_nCurrent]))
        return Fail("the board differs from history " + std::to_string(m_nCurrent));
    if (m_nBlack != m_Board.m_nBlack || m_nWhite != m_Board.m_nWhite)
        return Fail("the shown disc counts differ from the board");

    // Move numbers and movers.
    if (m_cMover[0] != 0)
        return Fail("mover entry 0 is not 0");
    for (int k = 1; k < 64; k++) {
        if (m_cMover[k] < 0 || m_cMover[k] > 2)
            return Fail("mover of move " + std::to_string(k) + " is " +
                        std::to_string(m_cMover[k]));
        // Past m_nLast a zero is allowed, and a colour too: the entry after the last move can hold
        // the colour that was to move next.
        if (k <= m_nLast && m_cMover[k] == 0)
            return Fail("no mover for recorded move " + std::to_string(k));
    }
    // The inverse of m_cMoveNo: the square of each move, or -1. Moves run from 1 to 60, so entry 0
    // stays unused.
    int squareOf[61];
    for (int& s : squareOf)
        s = -1;
    for (int s = 0; s < 64; s++) {
        int k = m_cMoveNo[s];
        // Zero marks a square that no recorded move filled: an empty one, or one of the four discs
        // of the start.
        if (k == 0)
            continue;
        // Also keeps k inside squareOf, since m_nLast is at most 60.
        if (k < 0 || k > m_nLast)
            return Fail("square " + std::to_string(s) + " has move number " + std::to_string(k));
        if (squareOf[k] >= 0)
            return Fail("two squares have move number " + std::to_string(k));
        squareOf[k] = s;
        // When the board has been stepped back from move 30 to move 20, the squares of moves 21 to
        // 30 keep their numbers but must show no disc.
        if (k > m_nCurrent && m_Board.m_cCell[s] != 0)
            return Fail("the square of later move " + std::to_string(k) + " is not empty");
    }

    // The recorded moves run without a gap from move 1: up to the board at
    // least, and in a stopped game up to the last position, which "forward"
    // shows. Past the board a game that runs on may have forgotten them
    // (resuming erases them), and then its later positions are never used.
    int recorded = m_nCurrent;
    // With the board at 20, the last position at 30 and squares for moves 21 to 25, this stops at
    // 25; a square for move 27 is then refused as lying behind a gap. Testing the bound first
    // keeps the index at 60 or below.
    while (recorded < m_nLast && squareOf[recorded + 1] >= 0)
        recorded++;
    for (int k = recorded + 1; k <= m_nLast; k++)
        if (squareOf[k] >= 0)
            return Fail("move " + std::to_string(k) + " follows a move with no square");
    if (m_nState == STATE_STOP && recorded < m_nLast)
        return Fail("stopped game: later position " + std::to_string(recorded + 1) +
                    " has no move");

    // Every recorded move is made by the colour the rules give and leads to
    // the next history position.
    for (int k = 1; k <= recorded; k++) {
        std::string what = "move " + std::to_string(k);
        int s = squareOf[k];
        // Can happen only up to m_nCurrent, since the later moves counted in recorded were counted
        // because they have a square.
        if (s < 0)
            return Fail(what + " has no square");
        // Covers passes: if black made move 10 and white cannot answer, move 11 must be black's
        // again. After the end of the game the result is 0, which no mover equals, so a move
        // recorded there is refused.
        int turn = k == 1 ? BLACK : ColourToMove(m_History[k - 1], m_cMover[k - 1]);
        if (m_cMover[k] != turn)
            return Fail(what + " is made by colour " + std::to_string(m_cMover[k]) +
                        ", the rules give " + std::to_string(turn));
        // Replays on a copy, so the stored entries stay as read. CanPut must come before Put,
        // because the file may name a square where the move is impossible.
        CRevBoard board = m_History[k - 1];
        FinishReadBoard(board);
        if (!board.CanPut(s, m_cMover[k]))
            return Fail(what + " is not legal");
        board.Put(s, m_cMover[k]);
        if (!SamePosition(board, m_History[k]))
            return Fail(what + " does not lead to history " + std::to_string(k));
    }

    // The side to move is the rules' one; a game that runs needs a move for it.
    int turn = m_nCurrent == 0 ? BLACK : ColourToMove(m_Board, m_cMover[m_nCurrent]);
    // At a finished position turn is 0 and either colour is accepted in m_nTurn, as nobody will
    // move.
    if (turn != 0 && m_nTurn != turn)
        return Fail("colour to move " + std::to_string(m_nTurn) + ", the rules give " +
                    std::to_string(turn));
    if (turn == 0 && (m_nState == STATE_THINK || m_nState == STATE_INPUT))
        return Fail("the game runs at a position where neither colour can move");
    // "Last" in a stopped game takes the colour to move from the entry after it.
    if (m_nState == STATE_STOP) {
        // The index m_nLast + 1 is at most 61 and so inside m_cMover. With no move recorded the
        // next colour must be black, and after a finished game the entry may hold anything from 0
        // to 2.
        int last = m_nLast == 0 ? BLACK : ColourToMove(m_History[m_nLast], m_cMover[m_nLast]);
        if (last != 0 && m_cMover[m_nLast + 1] != last)
            return Fail("stopped game: colour to move after the last move is " +
                        std::to_string(m_cMover[m_nLast + 1]));
    }
    return true;
}

bool CRecordFile::ReadFileBytes(const std::string& path, std::vector<uint8_t>& out,
                                std::string& error) {
    // Nothing this large is a record file: reading stops after it and the decoder rejects it.
    constexpr size_t kLimit = 1 << 20;
    // Bytes read before an error stay in out, so it counts only when the answer is true.
    out.clear();
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr) {
        error = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return false;
    }
    uint8_t buffer[65536];
    size_t n;
    // The size is tested before each block, so out can pass kLimit by up to one buffer; a longer
    // file is cut off there without an error.
    while (out.size() <= kLimit && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    bool ok = std::ferror(file) == 0;
    // The error text is taken before fclose, which may change errno.
    if (!ok)
        error = std::strerror(errno);
    std::fclose(file);
    return ok;
}

bool CRecordFile::WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes,
                                  std::string& error) {
    // The string serves as a plain byte container; built from a range, it keeps zero bytes instead
    // of ending at the first one.
    return ReplaceFile(path, std::string(bytes.begin(), bytes.end()), &error);
}
