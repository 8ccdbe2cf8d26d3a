#include "comms/MoveFiles.h"

#include "comms/MessageLayer.h"

bool ReplayStopped() { return gMoveFiles.ReplayHeld != 0; }
void StopReplay(int) { gMoveFiles.ReplayHeld = 1; }
void ResumeReplay() { gMoveFiles.ReplayHeld = 0; }
void SetReplayInterval(int milliseconds) { gMoveFiles.ReplayInterval = milliseconds; }
bool CanReplayNext() { return gMoveFiles.ReceiveOpen && !gMoveFiles.ReplayHeld && !SuspendFlag; }
bool ReadNextMoveRecord() { return gMoveFiles.ReceiveOpen != 0 && !gMoveFiles.ReceiveDamaged; }
void CloseReceiveMoveFile() { gMoveFiles.ReceiveOpen = 0; }
void CloseSendMoveFile(bool) { gMoveFiles.SendOpen = 0; }
