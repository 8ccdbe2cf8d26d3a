#pragma once
// The game's own window messages, timers and menu commands.

#include "platform/win/Messages.h"

constexpr UINT WM_GAMEMSG = 1124;
constexpr UINT WM_CHATTEXT = 1125;
constexpr UINT WM_PLAYERNOTICE = 1126;
constexpr UINT WM_NAKRECEIVED = 1127;
// What the receive side reports to the main window: an answer came (the wait ends at once), a text for
// the debug window, a failure that ends the game (a memory block with the text).
constexpr UINT WM_ACKRECEIVED = 1128;
constexpr UINT WM_COMMSREPORT = 1129;
constexpr UINT WM_COMMSFAILURE = 1130;
constexpr UINT WM_STARTGAME = 1250;
constexpr UINT WM_MAPCLICK = 1251;
constexpr UINT WM_UNITCLICK = 1252;
constexpr UINT WM_ENDPHASE = 1253;
constexpr UINT WM_NEXTPHASE = 1254;
constexpr UINT WM_LOADSETUP = 1256;
constexpr UINT WM_SAVESETUP = 1257;
constexpr UINT WM_SCENEXSTART = 1258;
constexpr UINT WM_SAVESTART = 1259;

constexpr UINT IDT_TEMPMSG = 10;
constexpr UINT IDT_MSGDLG = 11;
constexpr UINT IDT_REPLAY = 12;
constexpr UINT IDT_BLINK = 13;
constexpr UINT IDT_DELAY = 14;
constexpr UINT IDT_ACKWAIT = 25;
constexpr UINT IDT_JOINWAIT = 26;

constexpr UINT CM_ABOUT = 171;
constexpr UINT CM_SENDMSG = 172;
constexpr UINT CM_EXIT = 173;
constexpr UINT CM_SETSAVEFILE = 174;
constexpr UINT CM_TACMAP = 201;
constexpr UINT CM_OPMAP = 202;
constexpr UINT CM_VPSTATUS = 203;
constexpr UINT CM_CADRES = 204;
constexpr UINT CM_FORCES = 205;
constexpr UINT CM_PRODUCTION = 206;
constexpr UINT CM_SEAZONES = 207;
constexpr UINT CM_TERRAIN = 208;
constexpr UINT CM_ENDPHASE = 250;
constexpr UINT CM_TAKEBACK = 251;
constexpr UINT CM_VERIFYENDPHASE = 301;
constexpr UINT CM_AUTOFIRESELECT = 302;
constexpr UINT CM_VERIFYUNSUPPORTED = 303;
constexpr UINT CM_AUTOSAVEGAME = 304;
constexpr UINT CM_SHOWOWNERSHIP = 305;
constexpr UINT CM_PLAYERGUIDE = 350;
constexpr UINT CM_PAUSEREPLAY = 401;
constexpr UINT CM_REPLAYSPEED = 402;
constexpr UINT CM_LOADSETUP = 501;
constexpr UINT CM_SAVESETUP = 502;
