#pragma once
// The PBEM move files as the windows see them: the replay's hold, its tick, and closing the files.
// With no move file open, the replay never reads and closing does nothing.

#include <cstdint>

struct TMoveFilesState {
  std::uint8_t ReplayHeld = 0;
  std::uint8_t ReceiveOpen = 0;
  std::uint8_t ReceiveDamaged = 0;  // the open file's next record cannot be read
  std::uint8_t SendOpen = 0;
  int ReplayInterval = 0;
};
inline TMoveFilesState gMoveFiles;

bool ReplayStopped();
void StopReplay(int code = 0);
void ResumeReplay();
void SetReplayInterval(int milliseconds);
// Whether a replay tick may read the next record now (a file open, the slot free, nothing held).
bool CanReplayNext();
// Reads and posts the next record; false when the file could not be read.
bool ReadNextMoveRecord();
void CloseReceiveMoveFile();
void CloseSendMoveFile(bool complete);
