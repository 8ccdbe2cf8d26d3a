#pragma once
// The PBEM move files: the outgoing file written record by record through a temporary file, and the
// incoming file read once, checked whole and replayed from the checked bytes, one record per tick of
// the main window's replay timer, into the message layer's slot.

#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/MoveFileFormat.h"
#include "platform/sys/Types.h"

struct TMoveFilesState {
  // Outgoing.
  HFILE SendMoveFile = HFILE_ERROR;
  std::uint8_t SendOpen = 0;
  char SendMoveFileName[260] = {};
  std::int16_t SendMoveFileStep = 0;  // kind of this run's outgoing file, 0 none yet
  std::uint8_t SendFormat = MoveFileBinary;
  std::uint8_t MoveChecksum = 0;
  std::uint16_t ChecksumSlot = 0;
  std::uint8_t SendFailed = 0;  // a write failed: the move is not complete, whatever follows
  // Incoming.
  std::uint8_t ReceiveOpen = 0;
  std::string RecvMoveFileName;
  TCheckedMoveFile Recv;
  std::size_t RecvPos = 0;  // the next field to read
  int RecvRecord = 0;       // records read so far
  std::uint16_t RecvMoveFileType = 0;
  // Replay.
  std::uint16_t ReplayTimerId = 0;
  std::uint8_t ReplayHeld = 0;
  int ReplayInterval = 0;  // the period last asked for
};
inline TMoveFilesState gMoveFiles;
inline auto& SendMoveFileName = gMoveFiles.SendMoveFileName;
inline auto& SendMoveFileStep = gMoveFiles.SendMoveFileStep;

// The calls of the game's names pass through the installed comms table (comms/Comms.h).
bool ReplayStopped();
void StopReplay(int code = 0);
void ResumeReplay();
void SetReplayInterval(int milliseconds);
// Whether a replay tick may read the next record now (a receiver, PBEM, the slot free, nothing held).
bool CanReplayNext();
// Reads and posts the next record; false when the file could not be read.
bool ReadNextMoveRecord();
// Opens the incoming file at the path the player picked, or (null) the name made from the game.
bool OpenReceiveMoveFile(const char* path);
bool CreateSendMoveFile();
void CloseReceiveMoveFile();
bool CloseSendMoveFile(bool complete);

// Appends one record in one write. False when the file is not open, the record is longer than 255
// data bytes, or a write failed now or before: the failure sticks until the next file.
bool WriteMoveRecord(std::uint16_t type, std::uint16_t length, const void* data);
// Reads `count` fields past the slot (the dice after a battle) into a buffer of `capacity` bytes;
// false when the file holds fewer or the buffer is too small.
bool ReadMoveFileBytes(std::uint8_t* buffer, std::size_t capacity, int count);
// The number of the last record replayed, for reports.
int ReplayedRecordNumber();

namespace msglayer {
// The name of the outgoing file of this move (working folder), and of the incoming one.
std::string MakeSendMoveFileName();
std::string MakeRecvMoveFileName();
// Creates the outgoing file and writes its header; false (after a box) when it cannot.
bool CreateSendMoveFile();
// complete: end mark and trailer, then the file takes its name. Otherwise the unfinished file is
// dropped and the last one of the name stays. False when the move file is not whole on the disk.
bool CloseSendMoveFile(bool complete);
// Reads the move file once, checks it whole against this copy's game, and starts the replay; false
// after a box naming the fault, with nothing replayed.
bool OpenReceiveMoveFile(const char* path);
bool CanReplayNext();
// Reads one record into the slot (chat to the chat window); false when the file cannot be read.
bool ReadNextMoveRecord();
void CloseReceiveMoveFile();
bool ReplayStopped();
void StopReplay(int code);
void ResumeReplay();
void SetReplayInterval(int milliseconds);
}  // namespace msglayer
