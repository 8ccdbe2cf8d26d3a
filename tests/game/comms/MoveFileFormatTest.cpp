// The move file's format: both field codecs, the name, and a whole file checked in the reader's order,
// with files corrupted in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/GameMessages.h"
#include "comms/MoveFileFormat.h"

namespace {

// A record before encoding. Its length field is taken from Data.size(), which must not pass 255.
struct Rec {
  std::uint8_t Type;
  std::string Data;
};

// Agrees with Expect in each field that is compared, so a file built on it passes until a test
// changes something. The slot says which trailer field holds the checksum.
TMoveFileHeader Header(std::uint8_t slot = 3) {
  TMoveFileHeader h;
  h.GameId[0] = 'K';
  h.GameId[1] = 'Q';
  h.GameId[2] = 'Z';
  h.Side = 1;
  h.Turn = 7;
  h.Kind = 4;
  h.Random = 0x5A;
  h.ChecksumSlot = slot;
  return h;
}

// The id is in small letters while the header holds "KQZ": files built here pass, so the
// comparison ignores case. The numbers are side 1, turn 7 and kind 4.
const TMoveFileExpect Expect{"kqz", 1, 7, 4};

// Puts a file together in the writer's order: start, records, end. The checksum runs on through
// sum from record to record and is stored last, in the trailer field that the header names.
std::string Build(std::uint8_t format, const std::vector<Rec>& recs, const TMoveFileHeader& h = Header()) {
  std::string f = EncodeMoveFileStart(format, h);
  std::uint8_t sum = 0;
  for (const Rec& r : recs)
    f += EncodeMoveRecord(format, r.Type, static_cast<std::uint8_t>(r.Data.size()),
                          reinterpret_cast<const std::uint8_t*>(r.Data.data()), &sum);
  // Filler for the trailer; the field at the checksum's slot is replaced by the sum.
  const std::uint8_t random[MoveTrailerFields] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  return f + EncodeMoveFileEnd(format, random, h.ChecksumSlot, sum);
}

// Covers a 16-byte, a 1-byte, a 240-byte and a text record. The 240 set-up bytes are all
// different, since 7 and 256 share no factor, and they include 0 and values over 127.
std::vector<Rec> Sample() {
  std::string setup(240, '\0');
  for (int i = 0; i < 240; ++i) setup[i] = static_cast<char>(i * 7);
  return {{30, std::string(16, '\x10')}, {35, "\x03"}, {22, setup}, {MsgChat, "Your move, comrade."}};
}

TEST(MoveFileFormat, BinaryAndHexHoldTheSameValues) {
  for (const std::uint8_t format : {MoveFileBinary, MoveFileHex}) {
    const std::string file = Build(format, Sample());
    TCheckedMoveFile got;
    // The second check runs only to explain a failure. It passes null because the records are not
    // wanted then.
    ASSERT_TRUE(CheckMoveFile(file, Expect, &got).Ok()) << CheckMoveFile(file, Expect, nullptr).Text();
    ASSERT_EQ(got.Records.size(), Sample().size());
    // A field takes one character in the binary format and two in hex, so field k of a record
    // starts k * width characters after DataAt.
    const int width = MoveFieldWidth(format);
    for (std::size_t i = 0; i < got.Records.size(); ++i) {
      EXPECT_EQ(got.Records[i].Type, Sample()[i].Type);
      ASSERT_EQ(got.Records[i].Length, Sample()[i].Data.size());
      for (int k = 0; k < got.Records[i].Length; ++k) {
        bool bad = false;
        EXPECT_EQ(DecodeMoveField(got.Bytes.data() + got.Records[i].DataAt + k * width, format, &bad),
                  static_cast<std::uint8_t>(Sample()[i].Data[k]));
        EXPECT_FALSE(bad);
      }
    }
  }
  // The format byte is one character in both formats, so it is left out before doubling: 305 bytes
  // in binary give 1 + 2 * 304 = 609 in hex.
  EXPECT_EQ(Build(MoveFileHex, Sample()).size() - 1, 2 * (Build(MoveFileBinary, Sample()).size() - 1))
      << "the hex file is twice as long after its first byte";
  // Upper-case digits, high nibble first.
  std::string hex;
  EncodeMoveField(0xA7, MoveFileHex, hex);
  EXPECT_EQ(hex, "A7");
}

TEST(MoveFileFormat, ChecksumSitsInItsSlotOfTheTrailer) {
  const std::string data = "\x01\x02\xFF";  // sum 0x02 modulo 256
  // The first and the last trailer field. Their fillers are 1 and 10, so a 2 found there can only
  // be the checksum.
  for (std::uint8_t slot : {0, 9}) {
    const std::string f = Build(MoveFileBinary, {{20, data + "\x00"}}, Header(slot));
    const std::string trailer = f.substr(f.size() - MoveTrailerFields);
    EXPECT_EQ(static_cast<std::uint8_t>(trailer[slot]), 0x02) << int(slot);
    // The end mark stands directly before the ten trailer fields.
    EXPECT_EQ(static_cast<std::uint8_t>(f[f.size() - MoveTrailerFields - 1]), MoveEndMark);
  }
}

// A name is the id, two digits of turn, one of side and two small hex digits of kind: "ABC", 3, 1,
// 0x1A gives ABC 03 1 1a.
TEST(MoveFileFormat, Names) {
  struct Case {
    const char* id;
    int turn, side, kind;
    const char* name;
  };
  for (const Case& c : {Case{"KQZ", 7, 1, 4, "KQZ07104.mov"}, Case{"ABC", 0, 0, 2, "ABC00002.mov"},
                        Case{"XYZ", 48, 0, 7, "XYZ48007.mov"}, Case{"ABC", 3, 1, 0x1A, "ABC0311a.mov"}})
    EXPECT_EQ(MoveFileName(c.id, c.turn, c.side, c.kind), c.name);
}

// Works on its own copy of the file, so the shared good files stay valid. The position must lie
// inside the file.
std::string Poke(std::string f, std::size_t at, char v) {
  f[at] = v;
  return f;
}

// The first member becomes the test's name, so it may hold only letters and digits.
struct BadCase {
  const char* what;
  std::string file;
  std::string text;
};
class BadFiles : public testing::TestWithParam<BadCase> {};

TEST_P(BadFiles, AreRefusedWithTheirText) {
  TCheckedMoveFile got;
  // A record is put in beforehand: a size of 1 afterwards shows that a refused file neither clears
  // the result nor adds to it.
  got.Records.push_back({});
  const TMoveFileCheck c = CheckMoveFile(GetParam().file, Expect, &got);
  EXPECT_FALSE(c.Ok());
  EXPECT_EQ(c.Text(), GetParam().text);
  EXPECT_EQ(got.Records.size(), 1u) << "nothing of a bad file is handed on";
}

// In the binary file the format byte is at 0, the nine header fields at 1 to 9, and the first
// record's type at 10, length at 11 and data from 12 on.
const std::string Good = Build(MoveFileBinary, Sample());
const std::string GoodHex = Build(MoveFileHex, Sample());
// The file is then built anew from the changed header, so only that field is wrong and the
// checksum still fits.
TMoveFileHeader With(void (*change)(TMoveFileHeader&)) {
  TMoveFileHeader h = Header();
  change(h);
  return h;
}

// The number in brackets tells which header check failed. In hex, header field n starts at 1 + 2 *
// n: 15 is the high digit of the random byte, 10 the low digit of the side, where 'b' turns 01
// into 00. In binary, 1 + 9 + 2 + 5 = 17 is the sixth data byte of record 1; 0x11 for 0x10 makes
// the sum one too high. Cutting at 28 keeps the header and the first record only.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    testing::Values(
        BadCase{"Empty", "", "Error reading move file type"},
        BadCase{"UnknownType", Poke(Good, 0, '2'), "Error in move file type"},
        BadCase{"ShortHeader", Good.substr(0, 6), "Error reading move file"},
        BadCase{"NotABlank", Build(1, Sample(), With([](TMoveFileHeader& h) { h.Blank = 'x'; })),
                "Move file contents invalid (2)"},
        BadCase{"OtherGame", Build(1, Sample(), With([](TMoveFileHeader& h) { h.GameId[2] = 'Y'; })),
                "Move file contents invalid (3)"},
        BadCase{"OtherSide", Build(1, Sample(), With([](TMoveFileHeader& h) { h.Side = 0; })),
                "Move file contents invalid (4)"},
        BadCase{"OtherTurn", Build(1, Sample(), With([](TMoveFileHeader& h) { h.Turn = 8; })),
                "Move file contents invalid (5)"},
        BadCase{"OtherKind", Build(1, Sample(), With([](TMoveFileHeader& h) { h.Kind = 5; })),
                "Move file contents invalid (6)"},
        BadCase{"SlotPastTheTrailer", Build(1, Sample(), With([](TMoveFileHeader& h) { h.ChecksumSlot = 10; })),
                "Move file contents invalid (7)"},
        // A lower-case digit in the random byte decodes with a 0 nibble and passes every value check.
        BadCase{"LowerCaseHexInTheHeader", Poke(GoodHex, 1 + 2 * 7, 'a'), "Corrupted move file"},
        // In the side field it fails that check first.
        BadCase{"LowerCaseHexInTheSide", Poke(GoodHex, 1 + 2 * 4 + 1, 'b'), "Move file contents invalid (4)"},
        BadCase{"TrailerMissesAByte", Good.substr(0, Good.size() - 1), "Move file corrupted"},
        BadCase{"EndedEarlyWithoutEndMark", Good.substr(0, 1 + 9 + 18), "Move file corrupted"},
        BadCase{"ChangedDataByte", Poke(Good, 1 + 9 + 2 + 5, '\x11'), "Move file : Bad CheckSum"},
        BadCase{"RecordOfAnUnknownType", Poke(Good, 1 + 9, 3),
                "Move file corrupted: record 1 holds message 3 of 16 bytes, which no copy sends"},
        BadCase{"Acknowledgement", Poke(Good, 1 + 9, 1),
                "Move file corrupted: record 1 holds message 1 of 16 bytes, which no copy sends"},
        BadCase{"RecordOfTheWrongLength", Build(1, {{27, "abc"}}),
                "Move file corrupted: record 1 holds message 27 of 3 bytes, which no copy sends"},
        BadCase{"ChatTooLong", Build(1, {{MsgChat, std::string(80, 'c')}}),
                "Move file corrupted: record 1 holds message 0 of 80 bytes, which no copy sends"}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.what); });

TEST(MoveFileFormat, ChangedRecordTypeOfTheSameKindPassesAsTypesAreNotSummed) {
  // 31 and 33 both carry 4 bytes.
  const std::string f = Build(MoveFileBinary, {{31, "abcd"}});
  TCheckedMoveFile got;
  // Position 10 is the type of the first record. Only data bytes enter the sum, and 4 bytes is a
  // valid length for both types, so nothing gives the change away.
  ASSERT_TRUE(CheckMoveFile(Poke(f, 1 + 9, 33), Expect, &got).Ok());
  EXPECT_EQ(got.Records[0].Type, 33);
}

TEST(MoveFileFormat, BadHexDigitInARecordCountsAsZero) {
  // "0G" reads as 0x00: the file is judged by its checksum, which the writer made with a 0 there.
  std::string f = Build(MoveFileHex, {{20, std::string("\x00\x01\x02\x03", 4)}});
  // 1 format character, 18 of header and 4 of type and length put the first data byte at 23, so 24
  // is its low digit.
  f[1 + 18 + 4 + 1] = 'G';
  TCheckedMoveFile got;
  EXPECT_TRUE(CheckMoveFile(f, Expect, &got).Ok());
}

TEST(MoveFileFormat, RecordOfNoDataAndEmptyFile) {
  TCheckedMoveFile got;
  // A file without records is valid, and so is a record of length 0, which still counts as one.
  ASSERT_TRUE(CheckMoveFile(Build(MoveFileBinary, {}), Expect, &got).Ok());
  EXPECT_TRUE(got.Records.empty());
  EXPECT_TRUE(CheckMoveFile(Build(MoveFileBinary, {{MsgChat, ""}}), Expect, &got).Ok());
  EXPECT_EQ(got.Records.size(), 1u);
}

}  // namespace
