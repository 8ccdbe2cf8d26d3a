#pragma once
// The PBEM move files as the game sees them: the outgoing file's name and kind, the incoming file,
// the replay's hold and tick. The calls go to the installed comms table (comms/Comms.h).

#include <cstdint>

struct TMoveFilesState {
  std::uint8_t ReplayHeld = 0;
  std::uint8_t ReceiveOpen = 0;
  std::uint8_t SendOpen = 0;
  int ReplayInterval = 0;
  char SendMoveFileName[260] = {};
  std::int16_t SendMoveFileStep = 0;  // kind of this run's outgoing file, 0 none yet
};
inline TMoveFilesState gMoveFiles;
inline auto& SendMoveFileName = gMoveFiles.SendMoveFileName;
inline auto& SendMoveFileStep = gMoveFiles.SendMoveFileStep;

bool ReplayStopped();
void StopReplay(int code = 0);
void ResumeReplay();
void SetReplayInterval(int milliseconds);
// Whether a replay tick may read the next record now (a file open, the slot free, nothing held).
bool CanReplayNext();
// Reads and posts the next record; false when the file could not be read.
bool ReadNextMoveRecord();
// Opens the incoming file at the path the player picked, or (null) the name made from the game.
bool OpenReceiveMoveFile(const char* path);
bool CreateSendMoveFile();
void CloseReceiveMoveFile();
bool CloseSendMoveFile(bool complete);
