#pragma once
// The move file's format, with no window or file code: the field codec (binary or hex text), the
// header, the records, the end mark and the trailer with the checksum in its slot, the file name, and
// the check of a whole file held in memory. The writer and the replay (comms/MoveFiles.h) build on it;
// the fuzz target and the two-copy harness load files through it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/FieldCodec.h"

constexpr std::uint8_t MoveFileBinary = 0x01;
constexpr std::uint8_t MoveFileHex = 0x31;  // '1'
constexpr std::uint8_t MoveEndMark = 255;
constexpr int MoveHeaderFields = 9;
constexpr int MoveTrailerFields = 10;
// A move file is read whole; a turn of many moves stays far below this.
constexpr std::size_t MaxMoveFileBytes = std::size_t{4} << 20;

struct TMoveFileHeader {
  std::uint8_t Blank = ' ';
  char GameId[3] = {};
  std::uint8_t Side = 0;  // of the copy that reads the file
  std::uint8_t Turn = 0;  // the turn number's low byte
  std::uint8_t Kind = 0;
  std::uint8_t Random = 0;
  std::uint8_t ChecksumSlot = 0;  // 0..9: the trailer field that holds the checksum
};

template <>
struct Layout<TMoveFileHeader> {
  static constexpr std::size_t Size = 9;
  static constexpr FieldDef<TMoveFileHeader> Fields[] = {
      Field<&TMoveFileHeader::Blank>("Blank", 0),
      Field<&TMoveFileHeader::GameId>("GameId", 1),
      Field<&TMoveFileHeader::Side>("Side", 4),
      Field<&TMoveFileHeader::Turn>("Turn", 5),
      Field<&TMoveFileHeader::Kind>("Kind", 6),
      Field<&TMoveFileHeader::Random>("Random", 7),
      Field<&TMoveFileHeader::ChecksumSlot>("ChecksumSlot", 8),
  };
};

// Field width of a format: 1 binary, 2 hex text, 0 for any other first byte.
int MoveFieldWidth(std::uint8_t format);
// Appends the field of one value.
void EncodeMoveField(std::uint8_t value, std::uint8_t format, std::string& out);
// The value of one field (width bytes at `field`). A hex character other than '0'-'9' and 'A'-'F'
// counts as 0 and sets *hexError.
std::uint8_t DecodeMoveField(const char* field, std::uint8_t format, bool* hexError);

// "%s%02d%d%02x.mov": game id, turn, side of the reading copy, kind.
std::string MoveFileName(const char* gameId, int turn, int side, int kind);

// The pieces a writer puts out, each as the bytes of one write.
std::string EncodeMoveFileStart(std::uint8_t format, const TMoveFileHeader& header);
// Type and length as one byte each (the caller refuses more than 255 data bytes); the data bytes are
// added to *sum.
std::string EncodeMoveRecord(std::uint8_t format, std::uint8_t type, std::uint8_t length, const std::uint8_t* data,
                             std::uint8_t* sum);
// The end mark and the ten trailer fields, with the sum in field `slot`.
std::string EncodeMoveFileEnd(std::uint8_t format, const std::uint8_t (&trailerRandom)[MoveTrailerFields],
                              std::uint8_t slot, std::uint8_t sum);

// What the reader expects of the header.
struct TMoveFileExpect {
  const char* GameId = "";
  int Side = 0;
  int Turn = 0;
  int Kind = 0;
};

enum class MoveFileFault {
  None,
  ReadType,       // "Error reading move file type": the file is empty
  BadType,        // "Error in move file type"
  ReadHeader,     // "Error reading move file": the header is short
  Invalid,        // "Move file contents invalid (%d)", Number 2..7
  HeaderHex,      // "Corrupted move file"
  Corrupted,      // "Move file corrupted": short record, no end mark, short trailer, too large
  BadChecksum,    // "Move file : Bad CheckSum"
  BadRecord,      // a record of a type or length no copy sends
};

struct TMoveFileCheck {
  MoveFileFault Fault = MoveFileFault::None;
  int Number = 0;    // the header check that failed (Invalid), the record (BadRecord, from 1)
  int Type = 0;      // BadRecord
  int Length = 0;    // BadRecord
  bool Ok() const { return Fault == MoveFileFault::None; }
  // The box text.
  std::string Text() const;
};

struct TMoveRecordView {
  std::uint8_t Type = 0;
  std::uint8_t Length = 0;
  std::size_t DataAt = 0;  // offset of the first data field in the file
};

// A file that passed the check: its bytes and where its records are.
struct TCheckedMoveFile {
  std::string Bytes;
  std::uint8_t Format = MoveFileBinary;
  TMoveFileHeader Header;
  std::vector<TMoveRecordView> Records;
  std::size_t FirstRecord = 0;  // offset of the first record's type field
};

// Checks a whole file in the reader's order: type byte, header, the header's values, the header's hex
// digits, the records' structure and trailer, the checksum, each record against the kinds of message.
// On success *out holds the file.
TMoveFileCheck CheckMoveFile(std::string bytes, const TMoveFileExpect& expect, TCheckedMoveFile* out);
