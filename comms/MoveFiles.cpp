#include "comms/MoveFiles.h"

#include "comms/Comms.h"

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
