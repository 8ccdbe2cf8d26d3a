// Move files from the other player: the whole-file check, then every record read back as the replay
// reads it. A file that passes must hold exactly its records, each of a kind some copy sends.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/GameMessages.h"
#include "comms/MoveFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TCheckedMoveFile file;
  const TMoveFileCheck check = CheckMoveFile(bytes, TMoveFileExpect{"ABC", 1, 3, 4}, &file);
  if (!check.Ok()) {
    if (check.Text().empty()) std::abort();
    return 0;
  }
  const auto width = static_cast<std::size_t>(MoveFieldWidth(file.Format));
  std::size_t at = file.FirstRecord;
  for (const TMoveRecordView& r : file.Records) {
    if (r.DataAt != at + 2 * width) std::abort();
    if (!MsgFits(r.Type, r.Length, RouteMoveFile)) std::abort();
    if (r.DataAt + r.Length * width > file.Bytes.size()) std::abort();
    bool hexError = false;
    for (int i = 0; i < r.Length; ++i) DecodeMoveField(file.Bytes.data() + r.DataAt + i * width, file.Format, &hexError);
    at = r.DataAt + r.Length * width;
  }
  bool hexError = false;
  if (at + width > file.Bytes.size() || DecodeMoveField(file.Bytes.data() + at, file.Format, &hexError) != MoveEndMark)
    std::abort();
  return 0;
}
