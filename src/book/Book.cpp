#include "book/Book.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "core/RevBoard.h"
#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"

namespace {

constexpr uint8_t kLineEnd = 0xFF;
constexpr int kMaxChild = 127;
constexpr size_t kMaxTextLine = 2047;

const char* const kOpenFailed = "定石ファイル(%s)がオープンできませんでした。";
const char* const kCannotOpen = "%sが開けません。";

// The next line of a text file without its '\n'. Only its first
// kMaxTextLine + 1 characters are kept (enough to tell that it was cut), so a
// line of any length costs no more memory. False at the end of the file.
bool ReadTextLine(std::FILE* file, std::string& line, bool& hadLineEnd) {
    line.clear();
    hadLineEnd = false;
    bool any = false;
    for (int c; (c = std::getc(file)) != EOF;) {
        any = true;
        if (c == '\n') {
            hadLineEnd = true;
            return true;
        }
        if (line.size() <= kMaxTextLine)
            line.push_back(static_cast<char>(c));
    }
    return any;
}

CBookCell* FindChild(const CBookCell* cell, int move) {
    for (int i = 0; i < cell->m_nChild; i++) {
        if (cell->m_ppChild[i]->m_nMove == move)
            return cell->m_ppChild[i];
    }
    return nullptr;
}

// Makes child the last child of cell, moving the existing pointers into the
// larger array (the old array stays behind in the pool).
void LinkChild(CBookCell* cell, CBookCell** array, CBookCell* child, int move) {
    for (int i = 0; i < cell->m_nChild; i++)
        array[i] = cell->m_ppChild[i];
    array[cell->m_nChild] = child;
    cell->m_ppChild = array;
    cell->m_nChild = static_cast<int8_t>(cell->m_nChild + 1);
    child->m_nMove = static_cast<int8_t>(move);
}

// Checks that a book file image holds one whole tree: every cell complete, child
// counts 0-127 and squares 0-63. Bytes after the tree are ignored.
bool IsWholeTree(const uint8_t* data, size_t size) {
    size_t pos = 0;
    long long pending = 1;
    while (pending > 0) {
        if (size - pos < 2)
            return false;
        const int move = data[pos];
        const int count = data[pos + 1];
        pos += 2;
        if (move > 63 || count > kMaxChild)
            return false;
        pending--;
        if (count == 0) {
            if (size - pos < 1)
                return false;
            pos++;
        } else {
            pending += count;
        }
    }
    return true;
}

} // namespace

CBook::CBook(const std::string& datFile, const std::string& textFile, int blockSize, int maxBlocks)
    : m_strFile(datFile), m_strTextFile(textFile), m_nBlockSize(blockSize),
      m_nMaxBlocks(maxBlocks) {
    m_pCellBlock = new CBookCell*[m_nMaxBlocks]();
    m_pArrayBlock = new CBookCell**[m_nMaxBlocks]();
    Init();
}

CBook::~CBook() {
    FreeBlocks();
    delete[] m_pCellBlock;
    delete[] m_pArrayBlock;
}

void CBook::Init() {
    m_pCellBlock[0] = new CBookCell[m_nBlockSize];
    m_nCellBlock = 1;
    m_nCellUsed = 0;
    m_pArrayBlock[0] = new CBookCell*[m_nBlockSize]();
    m_nArrayBlock = 1;
    m_nArrayUsed = 0;
    m_pRoot = AllocCell();
    m_pRoot->m_nMove = 37;
}

void CBook::FreeBlocks() {
    for (int i = 0; i < m_nCellBlock; i++) {
        delete[] m_pCellBlock[i];
        m_pCellBlock[i] = nullptr;
    }
    for (int i = 0; i < m_nArrayBlock; i++) {
        delete[] m_pArrayBlock[i];
        m_pArrayBlock[i] = nullptr;
    }
    m_nCellBlock = m_nCellUsed = 0;
    m_nArrayBlock = m_nArrayUsed = 0;
    m_pRoot = nullptr;
}

void CBook::Reset() {
    FreeBlocks();
    Init();
}

CBookCell* CBook::AllocCell() {
    if (m_nCellUsed > m_nBlockSize - 1) {
        if (m_nCellBlock >= m_nMaxBlocks) {
            PmMessageBox("CBook::AllocCell() : 管理サイズを超えました。", MB_OK);
            return nullptr;
        }
        m_pCellBlock[m_nCellBlock++] = new CBookCell[m_nBlockSize];
        m_nCellUsed = 0;
    }
    return &m_pCellBlock[m_nCellBlock - 1][m_nCellUsed++];
}

CBookCell** CBook::AllocArray(int n) {
    if (n < 1 || n > m_nBlockSize) {
        PmMessageBox("CBook::AllocArray() : 管理サイズを超えました。", MB_OK);
        return nullptr;
    }
    if (m_nArrayUsed + n - 1 > m_nBlockSize - 1) {
        if (m_nArrayBlock >= m_nMaxBlocks) {
            PmMessageBox("CBook::AllocArray() : 管理サイズを超えました。", MB_OK);
            return nullptr;
        }
        m_pArrayBlock[m_nArrayBlock++] = new CBookCell*[m_nBlockSize]();
        m_nArrayUsed = 0;
    }
    CBookCell** slots = &m_pArrayBlock[m_nArrayBlock - 1][m_nArrayUsed];
    m_nArrayUsed += n;
    return slots;
}

int CBook::GetSymmetry(int firstMove) {
    switch (firstMove) {
    case 37:
        return 0; // f5
    case 26:
        return 1; // c4
    case 19:
        return 2; // d3
    case 44:
        return 3; // e6
    default:
        return -1;
    }
}

int CBook::Transform(int type, int square) {
    const int r = square / 8;
    const int c = square % 8;
    switch (type) {
    case 1:
        return 63 - square; // half turn
    case 2:
        return (7 - c) * 8 + (7 - r); // reflection in the a8-h1 diagonal
    case 3:
        return c * 8 + r; // reflection in the a1-h8 diagonal
    default:
        return square;
    }
}

CBookCell* CBook::Find(const uint8_t* line) const {
    const int type = GetSymmetry(line[0]);
    if (type < 0)
        return nullptr;
    CBookCell* cell = m_pRoot;
    for (int i = 1; line[i] != kLineEnd; i++) {
        cell = FindChild(cell, Transform(type, line[i]));
        if (cell == nullptr)
            return nullptr;
    }
    return cell;
}

CBookCell* CBook::AddChild(CBookCell* cell, int move, int result) {
    CBookCell* child = FindChild(cell, move);
    if (child == nullptr) {
        if (cell->m_nChild >= kMaxChild)
            return nullptr;
        CBookCell** array = AllocArray(cell->m_nChild + 1);
        if (array == nullptr)
            return nullptr;
        child = AllocCell();
        if (child == nullptr)
            return nullptr;
        LinkChild(cell, array, child, move);
    }
    child->m_nResult = static_cast<int8_t>(result);
    return child;
}

// Add takes every array and cell the new part of the line needs, in the order
// AddChild would take them, before it links anything: a pool that runs full
// leaves the tree exactly as it was.
bool CBook::Add(const uint8_t* line, int result) {
    if (Find(line) != nullptr)
        return true;
    const int type = GetSymmetry(line[0]);
    if (type < 0)
        return true;

    // Follow the part of the line the book already holds.
    std::vector<CBookCell*> path;
    CBookCell* cell = m_pRoot;
    int i = 1;
    for (; line[i] != kLineEnd; i++) {
        CBookCell* child = FindChild(cell, Transform(type, line[i]));
        if (child == nullptr)
            break;
        path.push_back(child);
        cell = child;
    }
    if (cell->m_nChild >= kMaxChild)
        return true;

    // Take the new arrays and cells.
    std::vector<std::pair<CBookCell**, CBookCell*>> parts;
    for (int k = i; line[k] != kLineEnd; k++) {
        CBookCell** array = AllocArray(k == i ? cell->m_nChild + 1 : 1);
        if (array == nullptr)
            return false;
        CBookCell* fresh = AllocCell();
        if (fresh == nullptr)
            return false;
        parts.emplace_back(array, fresh);
    }

    // Link them below the last cell found and set the results on the path.
    for (CBookCell* p : path)
        p->m_nResult = static_cast<int8_t>(result);
    for (size_t k = 0; k < parts.size(); k++) {
        LinkChild(cell, parts[k].first, parts[k].second,
                  Transform(type, line[i + static_cast<int>(k)]));
        cell = parts[k].second;
        cell->m_nResult = static_cast<int8_t>(result);
    }
    return true;
}

// Post-order walk with an explicit stack: a damaged but well-formed file may
// hold a chain far deeper than any game.
void CBook::CalcValue() {
    struct Frame {
        CBookCell* cell;
        int next;
        long long win;
        long long loss;
        long long lines;
        long long discs; // sum of the lines' results
    };
    std::vector<Frame> stack;
    stack.push_back({m_pRoot, 0, 0, 0, 0, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        CBookCell* cell = top.cell;
        long long win = 0;
        long long loss = 0;
        long long lines = 1;
        long long discs = cell->m_nResult;
        if (cell->m_nChild == 0) {
            cell->m_nDiscs = cell->m_nResult;
            if (cell->m_nResult > 0) {
                win = 1;
                cell->m_nValue = 100;
            } else if (cell->m_nResult < 0) {
                loss = 1;
                cell->m_nValue = -100;
            } else {
                cell->m_nValue = 0;
            }
        } else if (top.next < cell->m_nChild) {
            CBookCell* child = cell->m_ppChild[top.next++];
            stack.push_back({child, 0, 0, 0, 0, 0});
            continue;
        } else {
            win = top.win;
            loss = top.loss;
            lines = top.lines;
            discs = top.discs;
            const long long twice = 2 * discs + (discs < 0 ? -lines : lines);
            cell->m_nDiscs = static_cast<int8_t>(twice / (2 * lines));
            if (win + loss == 0) {
                cell->m_nValue = 0;
            } else {
                double x =
                    static_cast<double>(win) / static_cast<double>(win + loss) * 200.0 - 100.0;
                if (x > 0)
                    x += 0.5;
                else if (x < 0)
                    x -= 0.5;
                cell->m_nValue = static_cast<int8_t>(static_cast<int>(x));
            }
        }
        stack.pop_back();
        if (!stack.empty()) {
            stack.back().win += win;
            stack.back().loss += loss;
            stack.back().lines += lines;
            stack.back().discs += discs;
        }
    }
}

int CBook::CountCell() const {
    int count = 0;
    std::vector<const CBookCell*> stack{m_pRoot};
    while (!stack.empty()) {
        const CBookCell* cell = stack.back();
        stack.pop_back();
        count++;
        for (int i = 0; i < cell->m_nChild; i++)
            stack.push_back(cell->m_ppChild[i]);
    }
    return count;
}

int CBook::CountLine(const CBookCell* cell) {
    int count = 0;
    std::vector<const CBookCell*> stack{cell};
    while (!stack.empty()) {
        const CBookCell* top = stack.back();
        stack.pop_back();
        if (top->m_nChild == 0)
            count++;
        for (int i = 0; i < top->m_nChild; i++)
            stack.push_back(top->m_ppChild[i]);
    }
    return count;
}

long long CBook::GetMemorySize() const {
    return (static_cast<long long>(m_nCellBlock) * 2 + m_nArrayBlock) * 1048576;
}

const CBookCell* CBook::Choose(const CBookCell* cell, int color, int mode) const {
    if (cell == nullptr || cell->m_nChild <= 0)
        return nullptr;
    const int n = cell->m_nChild;
    const CBookCell* child[kMaxChild];
    int value[kMaxChild];
    for (int i = 0; i < n; i++) {
        child[i] = cell->m_ppChild[i];
        value[i] = color == WHITE ? -child[i]->m_nValue : child[i]->m_nValue;
    }
    // Selection sort, greatest first; the first of equal values wins each place.
    for (int i = 0; i < n; i++) {
        int best = i;
        for (int j = i + 1; j < n; j++) {
            if (value[j] > value[best])
                best = j;
        }
        std::swap(child[i], child[best]);
        std::swap(value[i], value[best]);
    }
    if (mode == 1 || n == 1)
        return child[0];
    const int threshold = mode == 2 ? 10 : mode == 3 ? 20 : mode == 4 ? 30 : 0;
    int k = 1;
    while (k < n && value[k] >= value[0] - threshold)
        k++;
    return child[NextRandom() % k];
}

// The file is a pre-order stream of cells:
//   byte 0  square of the move, book orientation (the root holds 37, f5)
//   byte 1  number of children, 0-127
//   byte 2  only in a leaf: the line's result, black discs minus white discs, signed
// followed by the subtrees of the children in order. No header, no checksum.
bool CBook::Load() {
    std::string bytes;
    if (!ReadRegularFile(m_strFile, bytes)) {
        PmMessageBoxF(MB_OK, kOpenFailed, m_strFile.c_str());
        return false;
    }
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    if (!IsWholeTree(data.data(), data.size())) {
        PmMessageBoxF(MB_OK, kOpenFailed, m_strFile.c_str());
        return false;
    }
    const bool whole = BuildFromBytes(data.data());
    CalcValue();
    return whole;
}

// Builds the tree of a checked file image. Should a pool run full, the cells
// read so far stay: every cell whose children were not all read keeps the ones
// that were, and an inner cell left without children is dropped altogether.
bool CBook::BuildFromBytes(const uint8_t* data) {
    Reset();
    size_t pos = 0;
    auto readCell = [&]() -> CBookCell* {
        CBookCell* cell = AllocCell();
        if (cell == nullptr)
            return nullptr;
        const int move = data[pos];
        const int count = data[pos + 1];
        pos += 2;
        if (count == 0) {
            cell->m_nResult = static_cast<int8_t>(data[pos++]);
        } else {
            CBookCell** array = AllocArray(count);
            if (array == nullptr)
                return nullptr;
            cell->m_ppChild = array;
            cell->m_nChild = static_cast<int8_t>(count);
        }
        cell->m_nMove = static_cast<int8_t>(move);
        return cell;
    };

    CBookCell* root = readCell();
    if (root == nullptr) {
        Reset();
        return false;
    }
    m_pRoot = root;
    struct Open {
        CBookCell* cell;
        int filled;
    };
    std::vector<Open> stack;
    if (root->m_nChild > 0)
        stack.push_back({root, 0});
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.filled == top.cell->m_nChild) {
            stack.pop_back();
            continue;
        }
        CBookCell* cell = readCell();
        if (cell == nullptr) {
            for (size_t i = stack.size(); i-- > 0;) {
                CBookCell* open = stack[i].cell;
                open->m_nChild = static_cast<int8_t>(stack[i].filled);
                if (stack[i].filled == 0) {
                    open->m_ppChild = nullptr;
                    if (i > 0)
                        stack[i - 1].filled--;
                }
            }
            return false;
        }
        top.cell->m_ppChild[top.filled++] = cell;
        if (cell->m_nChild > 0)
            stack.push_back({cell, 0});
    }
    return true;
}

bool CBook::Save() const {
    std::string bytes;
    auto emit = [&](const CBookCell* cell) {
        bytes.push_back(static_cast<char>(cell->m_nMove));
        bytes.push_back(static_cast<char>(cell->m_nChild));
        if (cell->m_nChild == 0)
            bytes.push_back(static_cast<char>(cell->m_nResult));
    };
    struct Frame {
        const CBookCell* cell;
        int next;
    };
    std::vector<Frame> stack;
    emit(m_pRoot);
    if (m_pRoot->m_nChild > 0)
        stack.push_back({m_pRoot, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.cell->m_nChild) {
            stack.pop_back();
            continue;
        }
        const CBookCell* child = top.cell->m_ppChild[top.next++];
        emit(child);
        if (child->m_nChild > 0)
            stack.push_back({child, 0});
    }

    const bool ok = ReplaceFile(m_strFile, bytes);
    if (!ok)
        PmMessageBoxF(MB_OK, kOpenFailed, m_strFile.c_str());
    return ok;
}

bool CBook::WriteText() const {
    std::string text;
    struct Frame {
        const CBookCell* cell;
        int next;
        size_t pathLength; // characters of the path up to and including this cell
    };
    std::string path;
    auto enter = [&](const CBookCell* cell, std::vector<Frame>& stack, size_t base) {
        path.resize(base);
        path.push_back(static_cast<char>('a' + cell->m_nMove % 8));
        path.push_back(static_cast<char>('1' + cell->m_nMove / 8));
        if (cell->m_nChild == 0) {
            char result[16];
            std::snprintf(result, sizeof result, " %d\r\n", cell->m_nResult);
            text += path;
            text += result;
        } else {
            stack.push_back({cell, 0, path.size()});
        }
    };
    std::vector<Frame> stack;
    enter(m_pRoot, stack, 0);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.cell->m_nChild) {
            stack.pop_back();
            continue;
        }
        const CBookCell* child = top.cell->m_ppChild[top.next++];
        enter(child, stack, top.pathLength);
    }

    // Through a temporary file: a failed export keeps the old text whole.
    const bool ok = ReplaceFile(m_strTextFile, text);
    if (!ok)
        PmMessageBoxF(MB_OK, kCannotOpen, m_strTextFile.c_str());
    return ok;
}

// A line is read as pairs "f5" / "F5" from its start; the first pair that is
// not a square ends the moves. The moves are replayed from the starting
// position (passes found by the rules); the replay stops when neither side can
// move or the board is full, and only the replayed moves are registered (the
// first maxMoves of them when maxMoves > 0), with the disc difference reached
// at the end of the replay as the result.
bool CBook::ReadText(const std::string& path, int maxMoves) {
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr) {
        PmMessageBoxF(MB_OK, kCannotOpen, path.c_str());
        return false;
    }
    std::string raw;
    bool hadLineEnd = false;
    while (ReadTextLine(file, raw, hadLineEnd)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const bool cut = raw.size() > kMaxTextLine;
        const std::string line = raw.substr(0, kMaxTextLine);
        const unsigned char first = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
        if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
            continue;

        std::vector<uint8_t> moves;
        for (size_t i = 0; i + 1 < line.size(); i += 2) {
            char col = line[i];
            if (col >= 'A' && col <= 'H')
                col = static_cast<char>(col - 'A' + 'a');
            const char row = line[i + 1];
            if (col < 'a' || col > 'h' || row < '1' || row > '8')
                break;
            moves.push_back(static_cast<uint8_t>((row - '1') * 8 + (col - 'a')));
        }

        CRevBoard board;
        board.Init();
        int color = BLACK;
        size_t played = 0;
        bool failed = false;
        for (uint8_t move : moves) {
            if (!board.CanPut(move, color)) {
                failed = true;
                break;
            }
            board.Put(move, color);
            played++;
            if (board.m_nMoveNo > 60)
                break;
            if (board.HasMove(Opponent(color)))
                color = Opponent(color);
            else if (!board.HasMove(color))
                break;
        }
        if (failed) {
            const std::string shown = line + (hadLineEnd && !cut ? "\n" : "");
            PmMessageBoxF(MB_OK, "[%s]はうまく読みこめませんでした。", Cp932ToUtf8(shown).c_str());
            continue;
        }
        if (maxMoves > 0 && played > static_cast<size_t>(maxMoves))
            played = static_cast<size_t>(maxMoves);
        moves.resize(played);
        moves.push_back(kLineEnd);
        if (!Add(moves.data(), board.m_nBlack - board.m_nWhite))
            break;
    }
    std::fclose(file);
    CalcValue();
    return true;
}
