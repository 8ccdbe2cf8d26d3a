#pragma once
// The game-message layer: one way out for every action the other copy must see (SendMsg), one slot
// for the other copy's actions (GetMsg), and in live play the stop-and-wait exchange that numbers each
// message, acknowledges or refuses it, and resends it until it is answered.
//
// The layer works on an explicit state, TMsgEndpoint, so a test can run two endpoints against each
// other; the game has one, gMessageLayer. What the receive thread shares with the window thread is atomic:
// the slot is handed over by the release store and acquire load of MsgAvail.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/GameMessages.h"
#include "comms/MsgLink.h"
#include "platform/sys/Types.h"

class TWindow;

enum ComStat {
  StatIC, StatOG, StatDP, StatDup, StatAvail, StatSusp, StatNoMsgH,
  StatResends, StatAckTx, StatAckRx, StatNakTx, StatNakRx, StatOOSeq, StatRecDM,
  ComStatCount
};

// Where an endpoint's receive side reports. The game's posts to the main window and the phase window;
// tests record.
class TMsgEvents {
 public:
  virtual ~TMsgEvents() = default;
  virtual void PostGameMsg(HWND receiver, std::uint16_t type, std::uint16_t length) = 0;
  virtual void PostNakReceived() = 0;
  virtual void PostAckReceived() = 0;  // wakes the wait at once
  virtual void PostChatText(const std::string& text) = 0;
  virtual void PostPlayerNotice(const std::string& text) = 0;
  // A frame the layer drops, for the debug window.
  virtual void PostReport(const std::string& text) = 0;
  // The exchange cannot go on (a message out of turn): a box, then the game ends.
  virtual void PostFailure(const std::string& text) = 0;
};

struct TMsgEndpoint {
  // The slot.
  std::atomic<std::uint8_t> MsgAvail{0};
  std::uint16_t MsgSlotType = 0;
  std::uint16_t MsgSlotLen = 0;
  std::uint8_t MsgSlotData[MaxGameMsgSize] = {};
  std::atomic<HWND> MsgHandlerWindow{0};
  std::atomic<HWND> SlotAnnouncedTo{0};  // the window told of the message in the slot
  // Numbers: of the next message sent, of the next one expected.
  std::atomic<std::uint8_t> SendSeq{0};
  std::atomic<std::uint8_t> RecvSeq{0};
  // The message in flight and the answer it waits for (its number + 1).
  std::uint8_t SendMsgBuf[MaxGameMsgSize] = {};
  std::uint16_t SendMsgLen = 0;
  std::atomic<std::uint8_t> AwaitSeq{0};
  std::atomic<std::uint8_t> WaitingForAck{0};
  std::atomic<std::uint8_t> NakReceived{0};
  int AckWaitDepth = 0;  // waits running, the innermost resends
  std::atomic<std::uint8_t> SuspendFlag{0};
  std::atomic<std::uint32_t> ComStats[ComStatCount] = {};
  TMsgLink* Link = nullptr;
  TMsgEvents* Events = nullptr;

  void Count(ComStat s) { ComStats[s].fetch_add(1, std::memory_order_relaxed); }
  bool RemotePresent() { return Link && Link->RemotePlayerPresent(); }
};

// The game's endpoint.
using TMessageLayerState = TMsgEndpoint;
inline TMsgEndpoint gMessageLayer;
inline auto& SuspendFlag = gMessageLayer.SuspendFlag;
constexpr std::uint16_t MsgDataMax = MaxGameMsgData;

// Clears the endpoint's state (not its link and events).
void ResetEndpoint(TMsgEndpoint& ep);

// --- The sender, on an endpoint.
enum class SendResult { Sent, NotSent, Busy };
// Builds the message with the next number and sends it; the answer is awaited by the caller. Busy:
// a message is still in flight. The number moves on only after a good send.
SendResult SendOnLink(TMsgEndpoint& ep, std::uint16_t type, std::uint16_t length, const void* data);
// Whether the wait for the message answered by `awaitSeq` is over.
bool AckWaitDone(const TMsgEndpoint& ep, std::uint8_t awaitSeq);

// One acknowledgement wait: 20 ticks of 100 ms a round, five rounds; resends at each round's end and
// at the tick after a refusal.
struct TAckWait {
  std::uint8_t Target = 0;  // AwaitSeq of the message waited for
  std::uint16_t TickCount = 20;
  std::uint16_t Rounds = 5;
};
enum class AckWaitStep { Waiting, Acked, Failed, OpponentLeft, ResendFailed };
// At the start: a refused message goes out again at once.
void AckWaitStart(TMsgEndpoint& ep, TAckWait& w);
// Every 100 ms.
AckWaitStep AckWaitTick(TMsgEndpoint& ep, TAckWait& w);

// --- The receive side (the receive thread in live play).
// Hands a frame to the layer by its first 32-bit word: 0 chat, 1 and 2 answers, others game messages.
void ReceiveFrame(TMsgEndpoint& ep, const std::uint8_t* bytes, std::size_t size);
void ReceiveGameMsg(TMsgEndpoint& ep, const std::uint8_t* bytes, std::size_t size);
void HandleAckMsg(TMsgEndpoint& ep, const std::uint8_t* bytes, std::size_t size);
void ReceiveChatMsg(TMsgEndpoint& ep, const std::uint8_t* bytes, std::size_t size);
void SendAck(TMsgEndpoint& ep, std::uint8_t seq);
void SendNak(TMsgEndpoint& ep, std::uint8_t seq);
// A player joined or left: the text to the main window.
bool PostSystemText(TMsgEndpoint& ep, const std::string& text);

// Fills the slot on the window thread (the PBEM replay) and tells the receiver.
void FillSlot(TMsgEndpoint& ep, std::uint16_t type, std::uint16_t length, const std::uint8_t* data);
// Empties the slot: at most `capacity` bytes go into data, *type and *length get what the message
// holds; false when it was empty.
bool TakeFromSlot(TMsgEndpoint& ep, std::uint16_t* type, std::uint16_t* length, void* data, std::size_t capacity);
// Tells the receiver of a full slot, unless it was told already.
void AnnounceSlot(TMsgEndpoint& ep);

// --- The game's calls, on gMessageLayer, on the window thread. The free functions pass through the
// installed comms table (comms/Comms.h); the message layer's own are in namespace msglayer.
HWND GetMsgHandlerWindow();
void SetMsgHandlerWindow(HWND window);
bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity);
void RejectMsg(const char* tag, std::uint16_t type, std::uint16_t length);
void WaitForAck();
bool WaitForPlayerToJoin(TWindow* parent);

// The slot's window-thread half, for every table.
bool MsgInSlot();
// Takes the message out: at most capacity bytes copied; false when the slot is empty.
bool TakeSlotMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity);
// Fills an empty slot; false when it is full or the data are longer than a message holds. The
// caller tells the receiver.
bool PutSlotMsg(std::uint16_t type, std::uint16_t length, const void* data);

// Waits until nothing is in flight; false when the other copy stopped answering or left.
bool InWaitForAckProc();
// Ends the innermost wait whose message has been answered (posted by the receive side).
void WakeAckWait();
// The live link of the game's endpoint (the session's); null for none.
void SetMsgLink(TMsgLink* link);
// The main window that the game's endpoint posts to; 0 for none.
void SetMsgMainWindow(HWND main);

namespace msglayer {
// By mode: Solitaire sends nothing; PBEM appends a record; Interactive sends and, when the message
// before is still in flight, first waits for its answer (also inside another wait).
bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data);
bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data);
bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity);
// A window that registers while the slot holds a message is told of it.
void SetMsgHandlerWindow(HWND window);
// The answer to a refusal: the wait, unless one runs.
void WaitForAck();
bool WaitForPlayerToJoin(TWindow* parent);
}  // namespace msglayer

// The frames as they travel (tests and the fuzz target build them).
std::string MakeGameMsgFrame(std::uint32_t type, std::uint8_t sendSeq, const std::string& data);
std::string MakeAnswerFrame(std::uint32_t type, std::uint8_t ackSeq);

// --- Reports.
// A trace of the exchange, for a test that must see why two copies stopped agreeing: each send, resend,
// answer and receipt with its number. Null (the default) traces nothing. Called on both threads.
using TMsgTrace = void (*)(const char* text);
void SetMsgTrace(TMsgTrace trace);
void TraceMsg(const char* text);
// "ComStats: IC=..." with the counters, the slot, the suspend flag and the receiver.
std::string FormatComStats(const TMsgEndpoint& ep);
void FormatComStats(char* buffer, std::size_t size);  // of the game's endpoint
// The debug window's text: until the debug window exists it is kept here.
void DebugPrint(const char* text);
void DebugHexDump(const std::uint8_t* data, int count);
const std::string& DebugText();
void ClearDebugText();
