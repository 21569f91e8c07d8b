// CRecordReader: every form a player may paste (run together in any case,
// separated, numbered, explicit and implicit passes, GGF games) read to the
// same moves, and text that is not a game refused with the move at fault.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "records/PelmoraDoc.h"
#include "records/RecordReader.h"

using namespace test_support;

namespace {

// The moves read, in the program's own form (capital for black).
std::string MovesText(const CRecordReader& reader) {
    // The record stores only square and colour, so the letter's case carries the colour: black on
    // f5, white on d6, black on c3 give "F5d6C3".
    std::string text;
    for (const CRecordReader::Move& m : reader.GetMoves()) {
        std::string name = SquareName(m.m_nSquare);
        if (m.m_nColour == BLACK)
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
        text += name;
    }
    return text;
}

// The GGF board field: the size, 64 squares row by row with * for black and O for white, then the
// side to move, here black. The cases below that change the discs, the side or the size must end
// in ERR_GGF_START.
const char* const kStart = "8 ---------------------------O*------*O--------------------------- *";

// Wraps a board and a move list in one complete game. The tags before BO hold names, ratings and
// clock times with slashes and colons, which the reader has to pass over to reach the board and
// the moves.
std::string Ggf(const std::string& board, const std::string& moves) {
    return "(;GM[Othello]PC[NETS]DT[2003.01.01]PB[a]PW[b]RB[2000]RW[1900]TI[15:00//"
           "02:00]TY[8]RE[+2]"
           "BO[" +
           board + "]" + moves + ";)";
}

struct ReadCase {
    const char* name;
    std::string text;
    const char* moves; // when read: the moves; else ""
    CRecordReader::EError error;
    // Counted from 1, or 0 when the fault belongs to no single move, such as a wrong GGF board.
    int errorMoveNo;
    // A legal square name comes back in the colour's own case (black's second f5 as "F5"). Text
    // that is not a square stays as typed, and unprintable bytes are spelled as \xFF.
    const char* errorMove;
};

class RecordReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecordReaderTest, ReadsOrNamesTheFault) {
    const ReadCase& c = GetParam();
    CRecordReader reader;
    bool read = reader.Read(c.text);
    EXPECT_EQ(reader.GetError(), c.error);
    if (c.error == CRecordReader::ERR_NONE) {
        // Stops here on a refusal, since the moves are compared only for a text that was read.
        ASSERT_TRUE(read);
        EXPECT_EQ(MovesText(reader), c.moves);
        EXPECT_EQ(reader.GetErrorText(), "");
    } else {
        ASSERT_FALSE(read);
        EXPECT_EQ(reader.GetErrorMoveNo(), c.errorMoveNo);
        EXPECT_EQ(reader.GetErrorMove(), c.errorMove);
        std::string message = reader.GetErrorText();
        // With a move at fault the message must name both its number and its text; otherwise it
        // only has to say something.
        if (c.errorMoveNo > 0) {
            EXPECT_NE(message.find(std::to_string(c.errorMoveNo) + "手目"), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.errorMove), std::string::npos) << message;
        } else {
            EXPECT_FALSE(message.empty());
        }
    }
}

using E = CRecordReader::EError;
const E OK = CRecordReader::ERR_NONE;

// Typed case does not decide the colour: "F5D6C3" and "f5d6c3" both read as black, white, black.
// One dash separates moves, two are a pass, three are no move. A fault takes the number of the
// move it stands in for: in "f55" the square f5 is move 1 and the left-over 5 is move 2. Blank
// text is a game without moves, but numbers alone give ERR_NO_MOVES. Each name becomes part of a
// test name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, RecordReaderTest,
    ::testing::Values(
        ReadCase{"OwnRecord", "F5d6C3", "F5d6C3", OK, 0, ""},
        ReadCase{"LowerRunTogether", "f5d6c3", "F5d6C3", OK, 0, ""},
        ReadCase{"UpperRunTogether", "F5D6C3", "F5d6C3", OK, 0, ""},
        ReadCase{"Spaces", "f5 d6 c3", "F5d6C3", OK, 0, ""},
        ReadCase{"Commas", "f5,d6, c3", "F5d6C3", OK, 0, ""},
        ReadCase{"Dashes", "f5-d6-c3", "F5d6C3", OK, 0, ""},
        ReadCase{"Lines", "F5\nD6\r\nC3\n", "F5d6C3", OK, 0, ""},
        ReadCase{"NumberedPairs", "1. F5 f4 2. E3 f6", "F5f4E3f6", OK, 0, ""},
        ReadCase{"NumberedEach", "1.f5 2.d6 3.c3", "F5d6C3", OK, 0, ""},
        ReadCase{"NumberedDots", "1. f5 1... d6 2. c3", "F5d6C3", OK, 0, ""},
        ReadCase{"Blank", " \r\n", "", OK, 0, ""},
        ReadCase{"GgfWithSuffixes", Ggf(kStart, "B[F5]W[d6/-1.2/3]B[C3//0.5]"), "F5d6C3", OK, 0,
                 ""},
        ReadCase{"GgfNoMoves", Ggf(kStart, ""), "", OK, 0, ""},
        ReadCase{"Occupied", "f5 d6 f5", "", CRecordReader::ERR_OCCUPIED, 3, "F5"},
        ReadCase{"FlipsNothing", "F5d6A1", "", CRecordReader::ERR_NO_FLIP, 3, "A1"},
        ReadCase{"NotASquare", "f5 d6 z9", "", CRecordReader::ERR_NOT_A_MOVE, 3, "z9"},
        ReadCase{"RowNine", "f5a9", "", CRecordReader::ERR_NOT_A_MOVE, 2, "a9"},
        ReadCase{"DigitsAfterSquare", "f55", "", CRecordReader::ERR_NOT_A_MOVE, 2, "5"},
        ReadCase{"Word", "f5 hello", "", CRecordReader::ERR_NOT_A_MOVE, 2, "hello"},
        ReadCase{"OddBytes", "f5\xff\xfe", "", CRecordReader::ERR_NOT_A_MOVE, 2, "\\xFF\\xFE"},
        ReadCase{"ThreeDashes", "f5 --- d6", "", CRecordReader::ERR_NOT_A_MOVE, 2, "---"},
        ReadCase{"PassWithAMove", "f5 PA d6", "", CRecordReader::ERR_CANNOT_PASS, 2, "PA"},
        ReadCase{"DashPassWithAMove", "f5 -- d6", "", CRecordReader::ERR_CANNOT_PASS, 2, "--"},
        ReadCase{"OnlyNumbers", "1. 2. 3.", "", CRecordReader::ERR_NO_MOVES, 0, ""},
        ReadCase{"GgfWrongColour", Ggf(kStart, "B[F5]B[D6]"), "", CRecordReader::ERR_WRONG_COLOUR,
                 2, "D6"},
        ReadCase{"GgfPassWithAMove", Ggf(kStart, "B[F5]W[pa]"), "", CRecordReader::ERR_CANNOT_PASS,
                 2, "pa"},
        ReadCase{"GgfBadMove", Ggf(kStart, "B[F5]W[j9/1]"), "", CRecordReader::ERR_NOT_A_MOVE, 2,
                 "j9"},
        ReadCase{
            "GgfOtherStart",
            Ggf("8 ---------------------------*O------O*--------------------------- *", "B[F5]"),
            "", CRecordReader::ERR_GGF_START, 0, ""},
        ReadCase{
            "GgfWhiteToMove",
            Ggf("8 ---------------------------O*------*O--------------------------- O", "W[F5]"),
            "", CRecordReader::ERR_GGF_START, 0, ""},
        ReadCase{"GgfTenByTen", Ggf("10 " + std::string(100, '-') + " *", ""), "",
                 CRecordReader::ERR_GGF_START, 0, ""},
        ReadCase{"GgfCutOff", "(;GM[Othello]BO[" + std::string(kStart) + "]B[F5]W[d6", "",
                 CRecordReader::ERR_GGF_FORM, 0, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A generated game with a forced pass, written in each form with and without
// the pass spelled out: every form reads as the same moves.
TEST(RecordReaderPassTest, PassesExplicitOrImplicitReadAlike) {
    CPelmoraDoc doc;
    std::string own;
    // Many games have no pass, so seeds are tried until one does; the limit keeps the loop finite.
    for (uint32_t seed = 1; seed < 5000 && own.empty(); seed++) {
        doc.ResetGame();
        PlayGame(doc, seed);
        std::string record = doc.GetRecordText();
        // Each move takes two characters. Two neighbouring letters of the same case mean one
        // colour moved twice, so the other side passed in between.
        for (size_t i = 2; i < record.size(); i += 2)
            if ((record[i] < 'a') == (record[i - 2] < 'a'))
                own = record;
    }
    ASSERT_FALSE(own.empty()) << "no game with a pass generated";

    std::string lower, spaced, ggf;
    int number = 1;
    for (size_t i = 0; i < own.size(); i += 2) {
        std::string square = own.substr(i, 2);
        bool black = square[0] < 'a';
        bool passBefore = i > 0 && black == (own[i - 2] < 'a');
        // Setting bit 0x20 lowers a capital and leaves a small letter alone: F (0x46) becomes f
        // (0x66).
        lower += static_cast<char>(square[0] | 0x20);
        lower += square[1];
        if (passBefore) {
            // The pass belongs to the side that is not moving now. Before a black move it is
            // white's and takes no number; before a white move it is black's and takes the next
            // number, as a black move would.
            spaced += black ? "PA " : (std::to_string(number++) + ". -- ");
            ggf += black ? "W[pa]" : "B[PA/0/1]";
        }
        if (black)
            spaced += std::to_string(number++) + ". ";
        spaced += square + " ";
        ggf += std::string(black ? "B[" : "W[") + square + "/0.00/1]";
    }
    // The first two forms leave the pass to be inferred, the last two spell it out.
    for (const std::string& text : {own, lower, spaced, Ggf(kStart, ggf)}) {
        CRecordReader reader;
        ASSERT_TRUE(reader.Read(text)) << text << "\n" << reader.GetErrorText();
        EXPECT_EQ(MovesText(reader), own) << text;
    }
    // A pass written twice is one pass too many.
    size_t at = spaced.find("PA ");
    // The game's passes may all be black's, which are written as dashes.
    if (at == std::string::npos)
        at = spaced.find("-- ");
    ASSERT_NE(at, std::string::npos);
    // Both pass marks are three characters with their space, so this repeats exactly one mark. The
    // first is legal; the second falls to the side that moves next in the game and so has a move.
    std::string twice = spaced.substr(0, at) + spaced.substr(at, 3) + spaced.substr(at);
    CRecordReader reader;
    EXPECT_FALSE(reader.Read(twice));
    EXPECT_EQ(reader.GetError(), CRecordReader::ERR_CANNOT_PASS);
}

} // namespace
