/*
 * Holds one game and carries it to and from text, bytes and files. ResetGame lays out the start
 * and RecordMove adds one move, filling history, movers and clock totals at the same index, so a
 * game is rebuilt by calling the first once and the second for each move. PasteRecord and
 * LoadGgfGame do this on a copy of the document and assign it at the end, so a refused record
 * changes nothing. The engine reads the position while it searches, which is why it is stopped
 * before the board is replaced.
 */
#include "records/PelmoraDoc.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "records/DocumentHost.h"
#include "records/PelmoraSettings.h"
#include "records/RecordFile.h"
#include "records/RecordReader.h"

namespace {

const char* const kBadFormat = "予期しないファイル形式です。";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// At most about 120 bytes of a text for a message, cut between characters.
std::string Shortened(const std::string& text) {
    if (text.size() <= 120)
        return text;
    size_t cut = 120;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the start of
    // one. With one ASCII letter followed by three-byte characters, byte 120 is inside a character
    // and the cut ends at 118.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        cut--;
    return text.substr(0, cut) + "...";
}

// The extension of the file name at the end of path, in lower case, without its dot.
std::string Extension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "games.old/one" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

} // namespace

// A null host is allowed and is tested before each call. Otherwise the host must stay valid as
// long as the document may call it, since new games, loading and pasting use it later.
CPelmoraDoc::CPelmoraDoc(const std::vector<std::string>& commandLine, IDocumentHost* host,
                         const CPelmoraSettings& settings)
    : m_strTitle("Pelmora"), m_strVersion(PELMORA_VERSION), m_nCurrent(0), m_nLast(0),
      m_bShowEval(0), m_nState(STATE_END), m_bGameOver(0), m_nTurn(1), m_nBlack(2), m_nWhite(2),
      m_dBlackTime(0), m_dWhiteTime(0), m_nMode(MODE_YOU_BLACK), m_nBlackLevel(1), m_nWhiteLevel(1),
      m_bBlackRandom(0), m_bWhiteRandom(0), m_pHost(host) {
    // Members: the starting position stands on the board until a game begins.
    m_Board.Init();
    std::memset(m_cMoveNo, 0, sizeof(m_cMoveNo));
    std::memset(m_cMover, 0, sizeof(m_cMover));
    for (auto& b : m_History) {
        std::memset(static_cast<void*>(&b), 0, sizeof(b));
        b.Init();
    }
    for (int i = 0; i < 64; i++)
        m_dBlackTimeAt[i] = m_dWhiteTimeAt[i] = 0.0;
    ForgetValues();

    m_nLevelR = settings.m_nLevelR;
    m_nRevSpeed = settings.m_nRevSpeed;
    m_bNoCut = settings.m_bNoCut;
    m_nBookMode = settings.m_nBookMode;
    m_nFirstPut = settings.m_nFirstPut;

    // The program's directory.
    m_strDir = GetProgramDir();

    // The developer's study dialog.
    if (commandLine.size() == 1 && commandLine[0] == "-book" && m_pHost)
        m_pHost->OpenStudyDialog(m_strDir + "record.txt");

    // The results log; a missing one leaves the table empty.
    m_Results.ReadLog(m_strDir + "rec.txt");
}

void CPelmoraDoc::StopEngine() {
    if (m_pHost)
        m_pHost->StopEngine();
}

// The state becomes STATE_END before the dialog opens and stays so after a cancel or without a
// host, while board and moves remain. The dialog works on copies, so mode and levels change only
// on OK.
bool CPelmoraDoc::OnNewDocument() {
    m_nState = STATE_END;
    int mode = m_nMode, blackLevel = m_nBlackLevel, whiteLevel = m_nWhiteLevel;
    if (!m_pHost || !m_pHost->RunNewGameDialog(mode, blackLevel, whiteLevel, m_Results))
        return false;
    StopEngine();
    m_nMode = mode;
    m_nBlackLevel = blackLevel;
    m_nWhiteLevel = whiteLevel;
    ResetGame();
    return true;
}

// Set m_nMode before calling this, since it decides the state at the end: black moves first, so
// the document starts in STATE_THINK when the computer has black. Mode and levels are left as they
// are.
void CPelmoraDoc::ResetGame() {
    m_Board.Init();
    // Entry 0 is the position before the first move and entry k the one after move k. Later
    // entries keep their old boards until RecordMove overwrites them, so only those up to m_nLast
    // belong to the game.
    m_History[0] = m_Board;
    std::memset(m_cMoveNo, 0, sizeof(m_cMoveNo));
    std::memset(m_cMover, 0, sizeof(m_cMover));
    m_nCurrent = m_nLast = 0;
    for (int i = 0; i < 64; i++)
        m_dBlackTimeAt[i] = m_dWhiteTimeAt[i] = 0.0;
    ForgetValues();
    m_bGameOver = 0;
    m_nTurn = 1;
    m_nBlack = m_nWhite = 2;
    m_dBlackTime = m_dWhiteTime = 0.0;
    m_nState = (m_nMode == MODE_YOU_WHITE || m_nMode == MODE_COMPUTERS) ? STATE_THINK : STATE_INPUT;
}

// Leaves m_nTurn and m_nState to the caller. The two clocks must be up to date before the call,
// because their totals are stored with the move. An illegal move stops at the assert in a debug
// build and is ignored where asserts are off.
void CPelmoraDoc::RecordMove(int square, int colour) {
    if (square < 0 || square > 63 || (colour != 1 && colour != 2) ||
        !m_Board.CanPut(square, colour)) {
        assert(!"RecordMove of an illegal move");
        return;
    }
    m_Board.Put(square, colour);
    // m_nMoveNo runs one ahead of the moves played: it is 2 after the first move, which gives k =
    // 1.
    int k = m_Board.m_nMoveNo - 1;
    assert(k >= 1 && k <= 60);
    m_cMoveNo[square] = static_cast<int8_t>(k);
    m_cMover[k] = static_cast<int8_t>(colour);
    m_History[k] = m_Board;
    // This move is now the last of the game, so values kept for index k and beyond belong to
    // positions that no longer follow.
    ForgetValues(k);
    m_nCurrent = m_nLast = k;
    m_dBlackTimeAt[k] = m_dBlackTime;
    m_dWhiteTimeAt[k] = m_dWhiteTime;
    m_nBlack = m_Board.m_nBlack;
    m_nWhite = m_Board.m_nWhite;
}

// Files the value under the number of moves played on the present board, the same index that
// m_History uses.
void CPelmoraDoc::KeepValue(int value) {
    const int k = m_Board.m_nMoveNo - 1;
    if (k >= 0 && k < 64)
        m_nValueAt[k] = value;
}

void CPelmoraDoc::ForgetValues(int fromIndex) {
    for (int k = std::max(fromIndex, 0); k < 64; k++)
        m_nValueAt[k] = kNoValue;
}

// out needs room for 61 bytes: up to 60 squares and the closing 0xFF. The list ends at the
// position on the board, while GetGgfGame goes on through later recorded moves.
void CPelmoraDoc::GetMoveList(uint8_t* out) const {
    int n = 0;
    int last = m_Board.m_nMoveNo - 1;
    for (int k = 1; k <= last && k <= 60; k++) {
        int square = -1;
        for (int s = 0; s < 64 && square < 0; s++)
            if (m_cMoveNo[s] == k)
                square = s;
        // A number that no square carries ends the list early; the 0xFF below still closes it.
        if (square < 0)
            break;
        out[n++] = static_cast<uint8_t>(square);
    }
    out[n] = 0xFF;
}

std::string CPelmoraDoc::GetRecordText() const {
    uint8_t moves[61];
    GetMoveList(moves);
    std::string text;
    for (int i = 0; moves[i] != 0xFF; i++) {
        int s = moves[i];
        // moves counts from 0 and m_cMover from 1, hence i + 1. Black gets capitals and white
        // small letters: square 37 is column 5 and row 4, "F5" for black and "f5" for white.
        char base = m_cMover[i + 1] == 1 ? 'A' : 'a';
        text += static_cast<char>(base + s % 8);
        text += static_cast<char>('1' + s / 8);
    }
    return text;
}

bool CPelmoraDoc::PasteRecord(const std::string& text) {
    // Blanks around the record (a line end after a copied line) are not part of it.
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        begin++;
    while (end > begin && IsBlank(text[end - 1]))
        end--;
    std::string record = text.substr(begin, end - begin);

    // The record is read first and played on a copy, so a bad one leaves the
    // game as it was.
    CRecordReader reader;
    if (!reader.Read(record)) {
        PmMessageBoxF(MB_OK, "[%s]はうまく読みこめませんでした。\n%s", Shortened(record).c_str(),
                      reader.GetErrorText().c_str());
        return false;
    }
    CPelmoraDoc trial(*this);
    // The mode comes before ResetGame, which then leaves the copy in STATE_INPUT, with both sides
    // played by people.
    trial.m_nMode = MODE_HUMANS;
    trial.ResetGame();
    for (const CRecordReader::Move& move : reader.GetMoves())
        trial.RecordMove(move.m_nSquare, move.m_nColour);
    // RecordMove does not set the turn, and the last mover alone does not tell it, since the other
    // side may have to pass.
    trial.m_nTurn = reader.GetTurn();
    // A record that plays the game to its end shows the finished game, as
    // opening its record file does: no player is left to move. Nothing is
    // logged, since the game was not played here.
    if (!trial.m_Board.HasMove(BLACK) && !trial.m_Board.HasMove(WHITE)) {
        trial.m_nState = STATE_END;
        trial.m_bGameOver = 1;
    }
    StopEngine();
    *this = trial;
    return true;
}

std::vector<uint8_t> CPelmoraDoc::SaveToBytes() const {
    CRecordFile file;
    file.FromDocument(*this);
    return file.Encode();
}

bool CPelmoraDoc::LoadFromBytes(const std::vector<uint8_t>& bytes) {
    CRecordFile file;
    if (!file.Decode(bytes.data(), bytes.size()) ||
        !file.Validate(Utf8ToCp932(m_strTitle), Utf8ToCp932(m_strVersion))) {
        PmMessageBox(kBadFormat);
        return false;
    }
    StopEngine();
    file.ToDocument(*this);
    // The file carries no values: none of the game before stays.
    ForgetValues();
    return true;
}

bool CPelmoraDoc::SaveToFile(const std::string& path) const {
    std::string error;
    bool saved;
    if (Extension(path) == "ggf") {
        CGgfFile file;
        // The date in the file is the moment of saving, in UTC, not the time the game was played.
        file.m_Games.push_back(GetGgfGame(CGgfFile::DateText(std::time(nullptr))));
        saved = file.WriteFile(path, &error);
    } else {
        saved = CRecordFile::WriteFileSafely(path, SaveToBytes(), error);
    }
    if (!saved) {
        PmMessageBoxF(MB_OK, "%sに保存できませんでした。", path.c_str());
        return false;
    }
    return true;
}

bool CPelmoraDoc::LoadFromFile(const std::string& path) {
    const std::string extension = Extension(path);
    // The extension alone chooses the reader, in capitals or small letters. A name with another
    // extension, or none, is read as the bytes of a record file.
    if (extension == "ggf")
        return LoadGgfFile(path);
    if (extension == "txt")
        return LoadTextFile(path);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!CRecordFile::ReadFileBytes(path, bytes, error)) {
        PmMessageBoxF(MB_OK, "%sが開けません。", path.c_str());
        return false;
    }
    return LoadFromBytes(bytes);
}

bool CPelmoraDoc::LoadTextFile(const std::string& path) {
    // A text record is a line or two; nothing this large is one.
    std::string text;
    if (!ReadRegularFile(path, text, 1 << 20)) {
        PmMessageBoxF(MB_OK, "%sが開けません。", path.c_str());
        return false;
    }
    text = TextToUtf8(text);
    // The mark is not one of the blanks PasteRecord trims, so it has to go here or it would stand
    // in front of the first move.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) // a byte order mark
        text.erase(0, 3);
    return PasteRecord(text);
}

bool CPelmoraDoc::LoadGgfFile(const std::string& path) {
    CGgfFile file;
    if (!file.ReadFile(path)) {
        PmMessageBox(file.m_strError);
        return false;
    }
    size_t chosen = 0;
    // A single game opens without a question. The list is never empty here, since Read refuses a
    // file without games, so index 0 exists.
    if (file.m_Games.size() > 1) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < file.m_Games.size(); i++)
            lines.push_back(CGgfFile::Describe(file.m_Games[i], static_cast<int>(i) + 1));
        const int answer = m_pHost ? m_pHost->ChooseGame(lines) : 0;
        // An answer outside the list counts as a cancel and gives no message. Without a host the
        // first game is taken.
        if (answer < 0 || answer >= static_cast<int>(lines.size()))
            return false;
        chosen = static_cast<size_t>(answer);
    }
    return LoadGgfGame(file.m_Games[chosen]);
}

CGgfFile::Game CPelmoraDoc::GetGgfGame(const std::string& date) const {
    CGgfFile::Game game;
    game.m_strDate = date;
    // The mode names the person's colour, so the computer has black in MODE_YOU_WHITE and white in
    // MODE_YOU_BLACK.
    const bool blackComputer = m_nMode == MODE_YOU_WHITE || m_nMode == MODE_COMPUTERS;
    const bool whiteComputer = m_nMode == MODE_YOU_BLACK || m_nMode == MODE_COMPUTERS;
    game.m_strBlack =
        blackComputer ? CGgfFile::ComputerName(m_nBlackLevel) : CGgfFile::PersonName();
    game.m_strWhite =
        whiteComputer ? CGgfFile::ComputerName(m_nWhiteLevel) : CGgfFile::PersonName();

    // Every recorded move in order, checked against the rules as it is
    // replayed; a stopped game keeps the numbers of its later moves.
    CRevBoard board;
    board.Init();
    for (int k = 1; k <= 60; k++) {
        int square = -1;
        for (int s = 0; s < 64 && square < 0; s++)
            if (m_cMoveNo[s] == k)
                square = s;
        const int colour = m_cMover[k];
        if (square < 0 || (colour != BLACK && colour != WHITE) || !board.CanPut(square, colour))
            break;
        board.Put(square, colour);
        // The mover's clock alone runs between two positions.
        const double* at = colour == BLACK ? m_dBlackTimeAt : m_dWhiteTimeAt;
        // The arrays hold running totals, so a move's time is the difference of two neighbours:
        // 12.5 after 10.0 gives 2.5 seconds. The lower limit of 0 matters because GameText takes a
        // negative time for unknown and leaves it out.
        game.m_Moves.push_back({square, colour, std::max(0.0, at[k] - at[k - 1])});
    }
    game.m_nTurn = m_nTurn;
    // The result comes from the replayed board, so it appears only when the recorded moves leave
    // neither side a move: 38 black discs against 26 white give "+12".
    if (!board.HasMove(BLACK) && !board.HasMove(WHITE)) {
        char result[16];
        std::snprintf(result, sizeof result, "%+d", board.m_nBlack - board.m_nWhite);
        game.m_strResult = result;
    }
    return game;
}

bool CPelmoraDoc::LoadGgfGame(const CGgfFile::Game& game) {
    if (!game.m_strError.empty()) {
        PmMessageBox("GGFの棋譜を読みこめませんでした。\n" + game.m_strError);
        return false;
    }
    // Played on a copy, as a paste is: the moves were checked when they were read.
    CPelmoraDoc trial(*this);
    const int blackLevel = CGgfFile::ComputerLevel(game.m_strBlack);
    const int whiteLevel = CGgfFile::ComputerLevel(game.m_strWhite);
    // Level 0 stands for a person. "Lv 5" as black against "あなた" gives MODE_YOU_WHITE with black
    // at level 5, and white's level stays what it was in this document.
    trial.m_nMode = blackLevel == 0 ? (whiteLevel == 0 ? MODE_HUMANS : MODE_YOU_BLACK)
                                    : (whiteLevel == 0 ? MODE_YOU_WHITE : MODE_COMPUTERS);
    if (blackLevel != 0)
        trial.m_nBlackLevel = blackLevel;
    if (whiteLevel != 0)
        trial.m_nWhiteLevel = whiteLevel;
    trial.ResetGame();
    for (const CRecordReader::Move& move : game.m_Moves) {
        if (!trial.m_Board.CanPut(move.m_nSquare, move.m_nColour)) {
            assert(!"a GGF game read with an illegal move");
            return false;
        }
        // The time is added before RecordMove, which stores the totals with the move; added
        // afterwards, it would be counted with the next one. An unknown time is negative and adds
        // nothing.
        if (move.m_dSeconds > 0)
            (move.m_nColour == BLACK ? trial.m_dBlackTime : trial.m_dWhiteTime) += move.m_dSeconds;
        trial.RecordMove(move.m_nSquare, move.m_nColour);
    }
    trial.m_nTurn = game.m_nTurn;
    if (!trial.m_Board.HasMove(BLACK) && !trial.m_Board.HasMove(WHITE)) {
        trial.m_nState = STATE_END;
        trial.m_bGameOver = 1;
    } else {
        // Whoever is to move goes on, as after "再開".
        const bool person = trial.m_nMode == MODE_HUMANS ||
                            (trial.m_nMode == MODE_YOU_BLACK && trial.m_nTurn == BLACK) ||
                            (trial.m_nMode == MODE_YOU_WHITE && trial.m_nTurn == WHITE);
        trial.m_nState = person ? STATE_INPUT : STATE_THINK;
    }
    // Nothing in this document has changed up to here, so each return above leaves the old game
    // and its search as they were.
    StopEngine();
    *this = trial;
    return true;
}
