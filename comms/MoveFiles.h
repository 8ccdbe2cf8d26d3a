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
  std::string SendMoveFileName;
  std::int16_t SendMoveFileStep = 0;
  std::uint8_t SendFormat = MoveFileBinary;
  std::uint8_t MoveChecksum = 0;
  std::uint16_t ChecksumSlot = 0;
  std::uint8_t SendFailed = 0;  // a write failed: the move is not complete, whatever follows
  // Incoming.
  bool RecvOpen = false;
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
inline auto& SendMoveFileStep = gMoveFiles.SendMoveFileStep;

// The name of the outgoing file of this move (working folder).
std::string SendMoveFileName();
// Creates the outgoing file and writes its header; false (after a box) when it cannot.
bool CreateSendMoveFile();
// Appends one record in one write. False when the file is not open, the record is longer than 255
// data bytes, or a write failed now or before: the failure sticks until the next file.
bool WriteMoveRecord(std::uint16_t type, std::uint16_t length, const void* data);
// complete: end mark and trailer, then the file takes its name. Otherwise the unfinished file is
// dropped and the last one of the name stays. False when the move file is not whole on the disk.
bool CloseSendMoveFile(bool complete);

// Reads the move file at `path` once, checks it whole against this copy's game, and starts the
// replay; false after a box naming the fault, with nothing replayed.
bool OpenReceiveMoveFile(const std::string& path);
bool CanReplayNext();
// Reads one record into the slot (chat to the chat window); false when the file cannot be read.
bool ReadNextMoveRecord();
// Reads `count` fields past the slot (the dice after a battle) into a buffer of `capacity` bytes;
// false when the file holds fewer or the buffer is too small.
bool ReadMoveFileBytes(std::uint8_t* buffer, std::size_t capacity, int count);
void CloseReceiveMoveFile();
// The record number and file of the last record replayed, for reports.
int ReplayedRecordNumber();

bool ReplayStopped();
void StopReplay(int code = 0);
void ResumeReplay();
void SetReplayInterval(int milliseconds);
