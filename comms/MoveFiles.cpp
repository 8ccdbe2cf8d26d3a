/*
 * Writes the outgoing move file record by record and replays the incoming one from memory, with
 * the state of both in gMoveFiles. Sending runs from CreateSendMoveFile through WriteMoveRecord to
 * CloseSendMoveFile, and a failure on the way sticks so that the close reports it. Receiving
 * starts with OpenReceiveMoveFile, which checks the whole file before it starts the timer.
 * ReadNextMoveRecord then takes one record per call, and the end mark closes the file. The global
 * functions at the top forward to the current comms table, while those in msglayer do the work.
 */
#include "comms/MoveFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "comms/Comms.h"
#include "comms/GameMessages.h"
#include "comms/MessageLayer.h"
#include "comms/MsgEvents.h"
#include "display/AppMessages.h"
#include "display/MainFrame.h"
#include "display/MainWindow.h"
#include "display/Preferences.h"
#include "model/ModelState.h"
#include "platform/sys/FileIo.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"

namespace {

int Box(const char* text, const char* caption) {
  return MainWindowBox(text, caption, MB_OK);
}

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Does nothing to the disk when no file is open, so it can be called at any time. It leaves
// SendFailed alone; callers that drop a file because of an error set that themselves.
void DropSendFile() {
  if (gMoveFiles.SendMoveFile != HFILE_ERROR) platform::DiscardFile(gMoveFiles.SendMoveFile);
  gMoveFiles.SendMoveFile = HFILE_ERROR;
  gMoveFiles.SendOpen = 0;
}

// A short count is a failure just like an error, since a record cut in the middle would shift
// every field after it.
bool WriteAll(const std::string& bytes) {
  const UINT n = _lwrite(gMoveFiles.SendMoveFile, bytes.data(), static_cast<UINT>(bytes.size()));
  return n == bytes.size();
}


bool NextField(std::uint8_t* v) {
  const std::string& bytes = gMoveFiles.Recv.Bytes;
  const auto width = static_cast<std::size_t>(MoveFieldWidth(gMoveFiles.Recv.Format));
  // The position is compared with the size first, because the subtraction would wrap if it were
  // past the end. On failure neither the position nor *v changes.
  if (width == 0 || gMoveFiles.RecvPos > bytes.size() || bytes.size() - gMoveFiles.RecvPos < width) return false;
  bool hexError = false;  // a bad digit counts as 0: the check judged the file by its checksum
  *v = DecodeMoveField(bytes.data() + gMoveFiles.RecvPos, gMoveFiles.Recv.Format, &hexError);
  gMoveFiles.RecvPos += width;
  return true;
}

}  // namespace

// The calls of the game's names.
bool ReplayStopped() { return CurrentComms().ReplayStopped(); }
void StopReplay(int code) { CurrentComms().StopReplay(code); }
void ResumeReplay() { CurrentComms().ResumeReplay(); }
void SetReplayInterval(int milliseconds) { CurrentComms().SetReplayInterval(milliseconds); }
bool CanReplayNext() { return CurrentComms().CanReplayNext(); }
bool ReadNextMoveRecord() { return CurrentComms().ReadNextMoveRecord(); }
bool OpenReceiveMoveFile(const char* path) { return CurrentComms().OpenReceiveMoveFile(path); }
bool CreateSendMoveFile() { return CurrentComms().CreateSendMoveFile(); }
void CloseReceiveMoveFile() { CurrentComms().CloseReceiveMoveFile(); }
bool CloseSendMoveFile(bool complete) { return CurrentComms().CloseSendMoveFile(complete); }

namespace msglayer {

// Uses the other side's number because the file is named for the copy that reads it, which looks
// for its own LocalSide.
std::string MakeSendMoveFileName() { return MoveFileName(GameId, TurnNumber, OtherSide, SendMoveFileStep); }

std::string MakeRecvMoveFileName() {
  // Turn 0 stands in for the turn number in this one case. OpenReceiveMoveFile expects the
  // header's turn by the same condition, so the two must change together.
  return MoveFileName(GameId, PBEMPerforming && RecvMoveFileStep == 2 ? 0 : TurnNumber, LocalSide, RecvMoveFileStep);
}

bool CreateSendMoveFile() {
  DropSendFile();
  // A failure of the previous file ends here; until then WriteMoveRecord refuses every record.
  gMoveFiles.SendFailed = 0;
  std::snprintf(SendMoveFileName, sizeof SendMoveFileName, "%s", MakeSendMoveFileName().c_str());
  // Any setting other than hex means binary. The choice is kept for the whole file, so a later
  // change of the setting can't mix field widths.
  gMoveFiles.SendFormat = MoveFileFormat == MoveFileHex ? MoveFileHex : MoveFileBinary;
  gMoveFiles.SendMoveFile = _lcreat(SendMoveFileName, 0);
  if (gMoveFiles.SendMoveFile == HFILE_ERROR) {
    Box("Could not create move file", "Create File");
    return false;
  }
  TMoveFileHeader h;
  for (int i = 0; i < 3; ++i) h.GameId[i] = GameId[i];
  h.Side = static_cast<std::uint8_t>(OtherSide);
  h.Turn = static_cast<std::uint8_t>(TurnNumber);
  h.Kind = static_cast<std::uint8_t>(SendMoveFileStep);
  h.Random = static_cast<std::uint8_t>(rand() % 256);
  // Kept in the state as well as the header: CloseSendMoveFile must put the sum in the slot the
  // header has already announced.
  gMoveFiles.ChecksumSlot = static_cast<std::uint16_t>(rand() % 10);
  h.ChecksumSlot = static_cast<std::uint8_t>(gMoveFiles.ChecksumSlot);
  if (!WriteAll(EncodeMoveFileStart(gMoveFiles.SendFormat, h))) {
    Box("Error writing move file", "File Write");
    DropSendFile();
    return false;
  }
  // The sum covers record data only, so it starts at 0 after the header.
  gMoveFiles.MoveChecksum = 0;
  gMoveFiles.SendOpen = 1;
  if (const HMENU bar = FrameWn ? FrameWn->GetMenu() : 0) EnableMenuItem(bar, CM_SENDMSG, MF_BYCOMMAND | MF_ENABLED);
  return true;
}

}  // namespace msglayer

bool WriteMoveRecord(std::uint16_t type, std::uint16_t length, const void* data) {
  // Silent, because the box was shown when the failure happened and the records that follow would
  // each bring up another.
  if (gMoveFiles.SendFailed) return false;
  if (gMoveFiles.SendMoveFile == HFILE_ERROR) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "WARNING %d", type);
    Box("Send move file not open", caption);
    return false;
  }
  // Type and length each go into one byte, and type 255 would be read back as the end mark.
  if (length > MaxMoveRecordData || type >= MoveEndMark) {
    // Cut short, the record would make the other copy play something else.
    char text[96];
    std::snprintf(text, sizeof text, "Message %d of %d bytes cannot go into a move file", type, length);
    Box(text, "File Write");
    gMoveFiles.SendFailed = 1;
    DropSendFile();
    return false;
  }
  // Works on a copy, so the stored sum takes in a record only after all its bytes were written.
  std::uint8_t sum = gMoveFiles.MoveChecksum;
  const std::string bytes = EncodeMoveRecord(gMoveFiles.SendFormat, static_cast<std::uint8_t>(type),
                                             static_cast<std::uint8_t>(length),
                                             static_cast<const std::uint8_t*>(data), &sum);
  if (!WriteAll(bytes)) {
    Box("Error writing move file", "File Write");
    gMoveFiles.SendFailed = 1;
    DropSendFile();
    return false;
  }
  gMoveFiles.MoveChecksum = sum;
  return true;
}

namespace msglayer {

bool CloseSendMoveFile(bool complete) {
  // Tested before the handle: a failed file was already dropped, and the missing handle alone
  // would look like nothing to close and return true. Giving the move up (not complete) clears the
  // failure but still returns false.
  if (gMoveFiles.SendFailed) {
    if (!complete) gMoveFiles.SendFailed = 0;
    return false;
  }
  if (gMoveFiles.SendMoveFile == HFILE_ERROR) return true;
  if (!complete) {
    DropSendFile();
    return true;
  }
  std::uint8_t trailer[MoveTrailerFields];
  for (std::uint8_t& t : trailer) t = static_cast<std::uint8_t>(rand() % 256);
  const std::string end = EncodeMoveFileEnd(gMoveFiles.SendFormat, trailer,
                                            static_cast<std::uint8_t>(gMoveFiles.ChecksumSlot),
                                            gMoveFiles.MoveChecksum);
  const bool written = WriteAll(end);
  // The handle leaves the state before the file is closed or discarded, so no path can use it
  // twice.
  const HFILE file = gMoveFiles.SendMoveFile;
  gMoveFiles.SendMoveFile = HFILE_ERROR;
  gMoveFiles.SendOpen = 0;
  if (!written) {
    platform::DiscardFile(file);
    Box("Error closing move file", "File Close");
    gMoveFiles.SendFailed = 1;
    return false;
  }
  // Closing can fail too, and then the move is not complete even though every write succeeded.
  if (_lclose(file) != 0) {
    Box("Error closing move file", "File Close");
    gMoveFiles.SendFailed = 1;
    return false;
  }
  return true;
}

bool OpenReceiveMoveFile(const char* picked) {
  // Ends any earlier replay first, so a failure below leaves no file open and no old timer
  // running.
  CloseReceiveMoveFile();
  const std::string path = picked ? picked : MakeRecvMoveFileName();
  gMoveFiles.RecvMoveFileName = path;
  const std::string caption = BaseName(path);
  std::string bytes;
  switch (platform::ReadFileContents(path, MaxMoveFileBytes, &bytes)) {
    case platform::FileRead::Ok: break;
    case platform::FileRead::Missing: {
      char text[400];
      std::snprintf(text, sizeof text, "Could not find move file, '%s'", caption.c_str());
      Box(text, "Open File");
      return false;
    }
    case platform::FileRead::Failed:
      Box("Error reading move file", caption.c_str());
      return false;
  }
  TMoveFileExpect expect;
  expect.GameId = GameId;
  expect.Side = LocalSide;
  expect.Turn = PBEMPerforming && RecvMoveFileStep == 2 ? 0 : TurnNumber;
  expect.Kind = RecvMoveFileStep;
  TCheckedMoveFile checked;
  const TMoveFileCheck check = CheckMoveFile(std::move(bytes), expect, &checked);
  if (!check.Ok()) {
    Box(check.Text().c_str(), caption.c_str());
    return false;
  }
  gMoveFiles.Recv = std::move(checked);
  gMoveFiles.RecvMoveFileType = gMoveFiles.Recv.Format;
  // Replay starts at the first record's type field, past the format byte and header: offset 10 in
  // binary, 19 in hex (1 + 9 * 2).
  gMoveFiles.RecvPos = gMoveFiles.Recv.FirstRecord;
  gMoveFiles.RecvRecord = 0;
  const UINT_PTR timer = MainWn ? MainWn->SetTimer(IDT_REPLAY, static_cast<UINT>(ReplaySpeed)) : 0;
  if (!timer) {
    Box("Couldn't create timer", "PBEM Mode");
    gMoveFiles.Recv = {};
    return false;
  }
  gMoveFiles.ReplayTimerId = static_cast<std::uint16_t>(timer);
  gMoveFiles.ReplayHeld = 0;
  // Set last, once both the checked file and the timer are in place.
  gMoveFiles.ReceiveOpen = 1;
  return true;
}

bool CanReplayNext() {
  // A message still in the slot makes the replay wait, so the game handles each record before the
  // next is read.
  return GetMsgHandlerWindow() != 0 && PlayMode == ModePBEM && !gMessageLayer.MsgAvail.load(std::memory_order_acquire) &&
         !gMoveFiles.ReplayHeld && !SuspendFlag;
}


bool ReadNextMoveRecord() {
  if (!gMoveFiles.ReceiveOpen) {
    Box("Receive move file not open", "PBEM Error");
    return false;
  }
  // True without reading: the slot is still full and filling it again would lose its message. The
  // record stays in the file for a later call.
  if (gMessageLayer.MsgAvail.load(std::memory_order_acquire)) return true;
  std::uint8_t type = 0, length = 0;
  if (!NextField(&type)) return false;
  if (type == MoveEndMark) {
    CloseReceiveMoveFile();
    return true;
  }
  if (!NextField(&length)) return false;
  std::uint8_t data[MaxMoveRecordData];
  for (int i = 0; i < length; ++i)
    if (!NextField(&data[i])) return false;
  // Counts chat as well but not the end mark, so the number agrees with the one a BadRecord fault
  // gives, from 1.
  ++gMoveFiles.RecvRecord;
  // Chat goes out as an event and leaves the slot free.
  if (type != MsgChat) {
    FillSlot(gMessageLayer, type, length, data);
    return true;
  }
  std::string text(reinterpret_cast<const char*>(data), length);
  text = text.c_str();  // up to a NUL inside, as the chat window shows it
  text += "\r\n";
  if (gMessageLayer.Events) gMessageLayer.Events->PostChatText(text);
  return true;
}

}  // namespace msglayer

bool ReadMoveFileBytes(std::uint8_t* buffer, std::size_t capacity, int count) {
  if (!gMoveFiles.ReceiveOpen) {
    Box("Receive move file not open", "PBEM Error");
    return false;
  }
  if (count < 0 || static_cast<std::size_t>(count) > capacity) return false;
  const auto width = static_cast<std::size_t>(MoveFieldWidth(gMoveFiles.Recv.Format));
  // Counts whole fields left: 7 hex characters hold 3. Checking before the loop means a false
  // return leaves the buffer and the position untouched. An open file has passed the check, so
  // width is 1 or 2.
  if ((gMoveFiles.Recv.Bytes.size() - gMoveFiles.RecvPos) / width < static_cast<std::size_t>(count)) return false;
  for (int i = 0; i < count; ++i) NextField(&buffer[i]);
  return true;
}

namespace msglayer {

void CloseReceiveMoveFile() {
  // Skipped when the replay is already held, as StopReplay would put up its "already stopped" box.
  // The hold stays set until the next open or ResumeReplay.
  if (gMoveFiles.ReceiveOpen && !gMoveFiles.ReplayHeld) StopReplay(0);
  if (gMoveFiles.ReplayTimerId && MainWn && MainWn->HWindow) MainWn->KillTimer(IDT_REPLAY);
  gMoveFiles.ReplayTimerId = 0;
  gMoveFiles.ReceiveOpen = 0;
  gMoveFiles.Recv = {};
  gMoveFiles.RecvPos = 0;
}

}  // namespace msglayer

// Closing the file does not reset the count, so it can still be reported afterwards; the next
// successful open sets it to 0.
int ReplayedRecordNumber() { return gMoveFiles.RecvRecord; }

namespace msglayer {

bool ReplayStopped() { return gMoveFiles.ReplayHeld != 0; }

// Only sets a flag: the timer keeps running and CanReplayNext refuses while the flag is set.
void StopReplay(int) {
  if (gMoveFiles.ReplayHeld) Box("Replay already stopped", "PBEM Mode");
  gMoveFiles.ReplayHeld = 1;
}

void ResumeReplay() { gMoveFiles.ReplayHeld = 0; }

void SetReplayInterval(int milliseconds) {
  gMoveFiles.ReplayInterval = milliseconds;
  // With no file open there is no timer to change; the interval is just noted.
  if (!gMoveFiles.ReceiveOpen || !MainWn || !MainWn->HWindow) return;
  if (gMoveFiles.ReplayTimerId) MainWn->KillTimer(IDT_REPLAY);
  gMoveFiles.ReplayTimerId = static_cast<std::uint16_t>(MainWn->SetTimer(IDT_REPLAY, static_cast<UINT>(milliseconds)));
  if (!gMoveFiles.ReplayTimerId) {
    Box("Couldn't create timer", "PBEM Mode");
    // Without a timer nothing would drive the replay, so the file is closed.
    CloseReceiveMoveFile();
  }
}

}  // namespace msglayer
