/*
 * Builds move files as strings of fields and checks a whole file held in memory. Both directions
 * use one field codec, so binary and hex text share the same structure. A writer joins start,
 * records and end in that order, carrying the running sum through the records into the end.
 * CheckMoveFile walks the same order back and hands out the file only when every step has passed.
 */
#include "comms/MoveFileFormat.h"

#include <cstdio>

#include "comms/GameMessages.h"
#include "platform/sys/AsciiCase.h"

// The 0 for an unknown format must be caught before any reading: a reader of width 0 would succeed
// without moving on.
int MoveFieldWidth(std::uint8_t format) {
  if (format == MoveFileBinary) return 1;
  if (format == MoveFileHex) return 2;
  return 0;
}

void EncodeMoveField(std::uint8_t value, std::uint8_t format, std::string& out) {
  if (format != MoveFileHex) {
    out.push_back(static_cast<char>(value));
    return;
  }
  // High digit first: 0x3C gives 3 and 12, written as '3' and 'A' + 2 = 'C'.
  for (const int n : {value >> 4, value & 15}) out.push_back(static_cast<char>(n < 10 ? '0' + n : 'A' + n - 10));
}

namespace {

// Sets the flag but never clears it, so one flag can gather errors over many fields.
int Nibble(char c, bool* hexError) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  *hexError = true;
  return 0;
}

}  // namespace

std::uint8_t DecodeMoveField(const char* field, std::uint8_t format, bool* hexError) {
  if (format != MoveFileHex) return static_cast<std::uint8_t>(field[0]);
  return static_cast<std::uint8_t>(Nibble(field[0], hexError) << 4 | Nibble(field[1], hexError));
}

std::string MoveFileName(const char* gameId, int turn, int side, int kind) {
  char name[64];
  // The precision stops after three characters. "ABC", turn 7, side 1, kind 2 gives ABC07102.mov.
  std::snprintf(name, sizeof name, "%.3s%02d%d%02x.mov", gameId, turn, side, kind);
  return name;
}

std::string EncodeMoveFileStart(std::uint8_t format, const TMoveFileHeader& header) {
  std::uint8_t raw[Layout<TMoveFileHeader>::Size];
  EncodeTo(header, raw);
  // The format byte stays one raw byte even in hex, because the reader needs it to learn the width
  // of the fields after it.
  std::string out(1, static_cast<char>(format));
  for (const std::uint8_t b : raw) EncodeMoveField(b, format, out);
  return out;
}

// The sum covers the data only, modulo 256: 250 plus a byte of 10 leaves 4. It is added to, not
// reset, so the caller starts it at 0 for each file.
std::string EncodeMoveRecord(std::uint8_t format, std::uint8_t type, std::uint8_t length, const std::uint8_t* data,
                             std::uint8_t* sum) {
  std::string out;
  EncodeMoveField(type, format, out);
  EncodeMoveField(length, format, out);
  for (int i = 0; i < length; ++i) {
    *sum = static_cast<std::uint8_t>(*sum + data[i]);
    EncodeMoveField(data[i], format, out);
  }
  return out;
}

std::string EncodeMoveFileEnd(std::uint8_t format, const std::uint8_t (&trailerRandom)[MoveTrailerFields],
                              std::uint8_t slot, std::uint8_t sum) {
  std::string out;
  EncodeMoveField(MoveEndMark, format, out);
  // The random value at `slot` gives way to the sum; `slot` must be 0 to 9 or the sum is not
  // written.
  for (int i = 0; i < MoveTrailerFields; ++i) EncodeMoveField(i == slot ? sum : trailerRandom[i], format, out);
  return out;
}

std::string TMoveFileCheck::Text() const {
  char text[160];
  switch (Fault) {
    case MoveFileFault::None: return "";
    case MoveFileFault::ReadType: return "Error reading move file type";
    case MoveFileFault::BadType: return "Error in move file type";
    case MoveFileFault::ReadHeader: return "Error reading move file";
    case MoveFileFault::Invalid:
      std::snprintf(text, sizeof text, "Move file contents invalid (%d)", Number);
      return text;
    case MoveFileFault::HeaderHex: return "Corrupted move file";
    case MoveFileFault::Corrupted: return "Move file corrupted";
    case MoveFileFault::BadChecksum: return "Move file : Bad CheckSum";
    case MoveFileFault::BadRecord:
      std::snprintf(text, sizeof text, "Move file corrupted: record %d holds message %d of %d bytes, which no copy sends",
                    Number, Type, Length);
      return text;
  }
  return "";
}

namespace {

// Reads fields from the checked bytes; a read past the end fails.
struct FieldReader {
  // A reference, so the string must not be moved or changed while fields are still being read.
  const std::string& Bytes;
  std::uint8_t Format;
  int Width;
  std::size_t Pos;
  bool HexError = false;
  bool Next(std::uint8_t* v) {
    if (Bytes.size() - Pos < static_cast<std::size_t>(Width)) return false;
    *v = DecodeMoveField(Bytes.data() + Pos, Format, &HexError);
    Pos += static_cast<std::size_t>(Width);
    return true;
  }
};

TMoveFileCheck Fail(MoveFileFault f, int number = 0) {
  TMoveFileCheck c;
  c.Fault = f;
  c.Number = number;
  return c;
}

}  // namespace

TMoveFileCheck CheckMoveFile(std::string bytes, const TMoveFileExpect& expect, TCheckedMoveFile* out) {
  if (bytes.empty()) return Fail(MoveFileFault::ReadType);
  const auto format = static_cast<std::uint8_t>(bytes[0]);
  const int width = MoveFieldWidth(format);
  if (width == 0) return Fail(MoveFileFault::BadType);
  if (bytes.size() > MaxMoveFileBytes) return Fail(MoveFileFault::Corrupted);

  FieldReader in{bytes, format, width, 1};
  std::uint8_t raw[Layout<TMoveFileHeader>::Size];
  for (std::uint8_t& b : raw)
    if (!in.Next(&b)) return Fail(MoveFileFault::ReadHeader);
  TMoveFileHeader h;
  DecodeFrom(h, raw);
  if (h.Blank != ' ') return Fail(MoveFileFault::Invalid, 2);
  // Case is ignored. The test for 0 refuses an expected id shorter than three characters and
  // returns before reading past its terminator.
  for (int i = 0; i < 3; ++i)
    if (platform::AsciiLower(h.GameId[i]) != platform::AsciiLower(expect.GameId[i]) || expect.GameId[i] == 0)
      return Fail(MoveFileFault::Invalid, 3);
  if (h.Side != expect.Side) return Fail(MoveFileFault::Invalid, 4);
  // The header holds the low byte only: turn 300 is stored as 44.
  if (h.Turn != static_cast<std::uint8_t>(expect.Turn)) return Fail(MoveFileFault::Invalid, 5);
  if (h.Kind != expect.Kind) return Fail(MoveFileFault::Invalid, 6);
  // Keeps the later index into the ten trailer fields in range.
  if (h.ChecksumSlot > 9) return Fail(MoveFileFault::Invalid, 7);
  if (in.HexError) return Fail(MoveFileFault::HeaderHex);

  const std::size_t first = in.Pos;
  std::vector<TMoveRecordView> records;
  std::uint8_t sum = 0;
  for (;;) {
    std::uint8_t type = 0, length = 0;
    if (!in.Next(&type)) return Fail(MoveFileFault::Corrupted);
    if (type == MoveEndMark) break;
    if (!in.Next(&length)) return Fail(MoveFileFault::Corrupted);
    // The offset counts characters of the file; in hex the data takes twice `length` from there.
    TMoveRecordView r{type, length, in.Pos};
    for (int i = 0; i < length; ++i) {
      std::uint8_t v = 0;
      if (!in.Next(&v)) return Fail(MoveFileFault::Corrupted);
      sum = static_cast<std::uint8_t>(sum + v);
    }
    records.push_back(r);
  }
  std::uint8_t trailer[MoveTrailerFields];
  for (std::uint8_t& t : trailer)
    if (!in.Next(&t)) return Fail(MoveFileFault::Corrupted);
  if (trailer[h.ChecksumSlot] != sum) return Fail(MoveFileFault::BadChecksum);
  // Runs after the checksum, so a file with a wrong sum is reported as that and not as a bad
  // record.
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (MsgFits(records[i].Type, records[i].Length, RouteMoveFile)) continue;
    TMoveFileCheck c = Fail(MoveFileFault::BadRecord, static_cast<int>(i + 1));
    c.Type = records[i].Type;
    c.Length = records[i].Length;
    return c;
  }
  // Null is allowed for a caller that wants only the verdict.
  if (out) {
    out->Format = format;
    out->Header = h;
    out->Records = std::move(records);
    out->FirstRecord = first;
    out->Bytes = std::move(bytes);
  }
  return {};
}
