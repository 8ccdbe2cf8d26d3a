#include "comms/MessageLayer.h"

HWND GetMsgHandlerWindow() { return gMessageLayer.MsgHandlerWindow; }
void SetMsgHandlerWindow(HWND window) { gMessageLayer.MsgHandlerWindow = window; }
void WaitForAck() {}
