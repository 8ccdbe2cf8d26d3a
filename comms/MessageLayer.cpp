/*
 * Carries game messages between two copies with one message in flight at a time. SendOnLink
 * numbers a message and keeps its bytes until HandleAckMsg sees the matching answer; AckWaitStart
 * and AckWaitTick send the same bytes again meanwhile. On the other side ReceiveFrame sorts the
 * frames, and ReceiveGameMsg puts the expected message into the one slot or refuses it.
 * AnnounceSlot tells the receiver and TakeFromSlot frees the slot. The slot's fields are written
 * before MsgAvail is stored with release, which hands them to the window thread.
 */
#include "comms/MessageLayer.h"

#include <cstdio>
#include <cstring>

#include "comms/Comms.h"
#include "comms/TTYWin.h"
#include "comms/MoveFiles.h"
#include "model/FieldCodec.h"
#include "model/GameHost.h"
#include "model/ModelState.h"

namespace {

struct TGameMsgHeader {
  std::uint32_t Type = 0;
  std::uint16_t Length = 0;
  std::uint8_t RecvSeq = 0;
  std::uint8_t SendSeq = 0;
};

// An answer names the message it belongs to by that message's number plus one: the answer to
// message 7 carries 8, and the answer to 255 carries 0.
struct TAckMsg {
  std::uint32_t Type = 0;
  std::uint8_t AckSeq = 0;
  std::uint8_t OwnSendSeq = 0;
};

}  // namespace

template <>
struct Layout<TGameMsgHeader> {
  static constexpr std::size_t Size = 8;
  static constexpr FieldDef<TGameMsgHeader> Fields[] = {
      Field<&TGameMsgHeader::Type>("Type", 0),
      Field<&TGameMsgHeader::Length>("Length", 4),
      Field<&TGameMsgHeader::RecvSeq>("RecvSeq", 6),
      Field<&TGameMsgHeader::SendSeq>("SendSeq", 7),
  };
};

// The two numbers sit at bytes 6 and 7, as in the game message header; bytes 4 and 5 belong to no
// field.
template <>
struct Layout<TAckMsg> {
  static constexpr std::size_t Size = 8;
  static constexpr FieldDef<TAckMsg> Fields[] = {
      Field<&TAckMsg::Type>("Type", 0),
      Field<&TAckMsg::AckSeq>("AckSeq", 6),
      Field<&TAckMsg::OwnSendSeq>("OwnSendSeq", 7),
  };
};

static_assert(LayoutIsSound<TGameMsgHeader>() && LayoutIsSound<TAckMsg>());

namespace {

std::atomic<TMsgTrace> gTrace{nullptr};

// The values are passed as long, so a format may hold at most three %ld and nothing else.
// Endpoints other than the game's are not traced.
void Trace(const TMsgEndpoint& ep, const char* fmt, long a, long b = 0, long c = 0) {
  const TMsgTrace t = gTrace.load(std::memory_order_relaxed);
  if (!t || &ep != &gMessageLayer) return;
  char text[160];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  t(text);
}

void Report(TMsgEndpoint& ep, const char* fmt, long a, long b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, a, b);
  if (ep.Events) ep.Events->PostReport(text);
}

// The result of the send is ignored. If an answer is lost, the sender repeats its message, and
// ReceiveGameMsg answers the repeat.
void SendAnswer(TMsgEndpoint& ep, std::uint32_t type, std::uint8_t seq, ComStat stat) {
  if (!ep.RemotePresent()) return;
  TAckMsg m;
  m.Type = type;
  m.AckSeq = seq;
  m.OwnSendSeq = ep.SendSeq.load();
  std::uint8_t frame[FileSize<TAckMsg>()];
  EncodeTo(m, frame);
  ep.Link->SendFrame(frame, sizeof frame);
  ep.Count(stat);
}

// Sends the kept frame unchanged, old number included, so the other copy can tell a repeat from a
// new message. The buffer still holds it because SendOnLink refuses to build another while this
// one is unanswered.
bool Resend(TMsgEndpoint& ep) {
  ep.Count(StatResends);
  Trace(ep, "resend seq %ld", ep.SendSeq.load() - 1);
  return ep.Link && ep.Link->SendFrame(ep.SendMsgBuf, ep.SendMsgLen);
}

}  // namespace

// Both numbers go back to 0, so the two copies must reset together or the next message is out of
// turn. The slot and the send buffer are plain memory, so no other thread may be using the
// endpoint.
void ResetEndpoint(TMsgEndpoint& ep) {
  ep.MsgAvail = 0;
  ep.MsgSlotType = ep.MsgSlotLen = 0;
  std::memset(ep.MsgSlotData, 0, sizeof ep.MsgSlotData);
  ep.MsgHandlerWindow = 0;
  ep.SlotAnnouncedTo = 0;
  ep.SendSeq = 0;
  ep.RecvSeq = 0;
  std::memset(ep.SendMsgBuf, 0, sizeof ep.SendMsgBuf);
  ep.SendMsgLen = 0;
  ep.AwaitSeq = 0;
  ep.WaitingForAck = 0;
  ep.NakReceived = 0;
  ep.AckWaitDepth = 0;
  ep.SuspendFlag = 0;
  for (auto& c : ep.ComStats) c = 0;
}

SendResult SendOnLink(TMsgEndpoint& ep, std::uint16_t type, std::uint16_t length, const void* data) {
  // Checked first, since everything below overwrites the buffer and numbers that a resend and the
  // awaited answer depend on.
  if (ep.WaitingForAck.load(std::memory_order_acquire)) return SendResult::Busy;
  if (length > MaxGameMsgData) {
    FatalError("GameComX", 70, length);
    return SendResult::NotSent;
  }
  if (!ep.Link) {
    FatalError("GameComX", 80, 0);
    return SendResult::NotSent;
  }
  const std::uint8_t seq = ep.SendSeq.load();
  TGameMsgHeader h;
  h.Type = type;
  h.Length = length;
  h.RecvSeq = ep.RecvSeq.load();
  h.SendSeq = seq;
  EncodeTo(h, ep.SendMsgBuf);
  if (length) std::memcpy(ep.SendMsgBuf + GameMsgHeaderSize, data, length);
  ep.SendMsgLen = static_cast<std::uint16_t>(length + GameMsgHeaderSize);
  // Before the send: the answer may come back while it is still going out.
  ep.AwaitSeq = static_cast<std::uint8_t>(seq + 1);
  // A refusal left over from the message before would cause a needless resend of this one.
  ep.NakReceived = 0;
  ep.WaitingForAck.store(1, std::memory_order_release);
  ep.Count(StatOG);
  Trace(ep, "send seq %ld type %ld len %ld", seq, type, length);
  if (!ep.Link->SendFrame(ep.SendMsgBuf, ep.SendMsgLen)) {
    // Nothing is in flight after a failed send, and SendSeq has not moved, so the next attempt
    // uses the same number.
    ep.WaitingForAck = 0;
    FatalError("GameComX", 90, 0);
    return SendResult::NotSent;
  }
  ep.SendSeq = static_cast<std::uint8_t>(seq + 1);
  return SendResult::Sent;
}

// Either sign will do: nothing is in flight, or a later message is. The second covers a nested
// wait that saw this message answered and then sent another, which sets WaitingForAck again.
bool AckWaitDone(const TMsgEndpoint& ep, std::uint8_t awaitSeq) {
  return !ep.WaitingForAck.load(std::memory_order_acquire) || ep.AwaitSeq.load() != awaitSeq;
}

void AckWaitStart(TMsgEndpoint& ep, TAckWait& w) {
  w.Target = ep.AwaitSeq.load();
  w.TickCount = 20;
  w.Rounds = 5;
  // Cleared before the resend: its own refusal may come back before the resend returns.
  if (ep.NakReceived.exchange(0) && ep.WaitingForAck && ep.Link) Resend(ep);
}

// Without any answer or refusal the message goes again at ticks 20, 40, 60 and 80, and tick 100
// returns Failed. A resend after a refusal does not restart the count, so constant refusals end at
// the same tick.
AckWaitStep AckWaitTick(TMsgEndpoint& ep, TAckWait& w) {
  if (AckWaitDone(ep, w.Target)) return AckWaitStep::Acked;
  if (!ep.RemotePresent()) return AckWaitStep::OpponentLeft;
  if (--w.TickCount == 0) {
    if (--w.Rounds == 0) return AckWaitStep::Failed;
    w.TickCount = 20;
  } else if (!ep.NakReceived) {
    return AckWaitStep::Waiting;
  }
  // A round's end, or a refusal: the other copy is busy for a moment (its slot not yet emptied, an
  // animation), so the message goes again at the next tick rather than a round later. The rounds still
  // end the wait after ten seconds. The mark is cleared first, as at the start.
  ep.NakReceived = 0;
  const bool sent = Resend(ep);
  return sent ? AckWaitStep::Waiting : AckWaitStep::ResendFailed;
}

void ReceiveFrame(TMsgEndpoint& ep, const std::uint8_t* bytes, std::size_t size) {
  // A frame too short to hold a type keeps this value and falls through to ReceiveGameMsg, which
  // drops and reports it because of its size.
  std::uint32_t type = 0xFFFFFFFFu;
  if (size >= 4) DecodeFrom(type, bytes);
  if (type == MsgChat)
    ReceiveChatMsg(ep, bytes, size);
  else if (type == MsgAck || type == MsgNak)
    HandleAckMsg(ep, bytes, size);
  else
    ReceiveGameMsg(ep, bytes, size);
}

void ReceiveGameMsg(TMsgEndpoint& ep, const std::uint8_t* bytes, std::size_t size) {
  // A frame of the wrong size is not answered: its numbers cannot be trusted. The slot stays as it is.
  if (size <= GameMsgHeaderSize || size > MaxGameMsgSize) {
    Report(ep, "Dropped a game message of %ld bytes\r\n", static_cast<long>(size));
    return;
  }
  TGameMsgHeader h;
  DecodeFrom(h, bytes);
  if (h.Length != size - GameMsgHeaderSize) {
    Report(ep, "Dropped a game message of %ld bytes that says it holds %ld\r\n", static_cast<long>(size), h.Length);
    return;
  }
  ep.Count(StatIC);
  const std::uint8_t expected = ep.RecvSeq.load();
  // The numbers are one byte and wrap, so the cast matters: when 0 is expected, a repeat of 255 is
  // still recognized as the message before. Any other number means the copies have lost step, and
  // the game cannot go on.
  if (h.SendSeq != expected) {
    if (h.SendSeq == static_cast<std::uint8_t>(expected - 1)) {
      // Taken before; its answer went astray.
      SendAck(ep, static_cast<std::uint8_t>(h.SendSeq + 1));
      ep.Count(StatDup);
      Trace(ep, "recv seq %ld type %ld: again, acked", h.SendSeq, static_cast<long>(h.Type));
      return;
    }
    char text[200];
    std::snprintf(text, sizeof text,
                  "The other copy sent message number %d where %d was expected.\nThe two games are no longer "
                  "the same, and this one must end.",
                  h.SendSeq, expected);
    if (ep.Events) ep.Events->PostFailure(text);
    return;
  }
  if (ep.MsgAvail.load(std::memory_order_acquire)) {
    // RecvSeq stays as it is after a refusal, so the repeat with the same number is taken once the
    // slot is free. The refusal carries the number plus one, which is what the sender awaits.
    SendNak(ep, static_cast<std::uint8_t>(expected + 1));
    ep.Count(StatAvail);
    Trace(ep, "recv seq %ld type %ld: refused, slot holds type %ld", h.SendSeq, static_cast<long>(h.Type), ep.MsgSlotType);
    return;
  }
  const HWND receiver = ep.MsgHandlerWindow.load();
  // Without a receiver, or while suspended, the message is refused rather than stored, so the
  // sender keeps it and tries again.
  if (!receiver || ep.SuspendFlag.load()) {
    SendNak(ep, static_cast<std::uint8_t>(expected + 1));
    ep.Count(ep.SuspendFlag.load() ? StatSusp : StatNoMsgH);
    Trace(ep, ep.SuspendFlag.load() ? "recv seq %ld type %ld: refused, suspended" : "recv seq %ld type %ld: refused, no receiver",
          h.SendSeq, static_cast<long>(h.Type));
    return;
  }
  ep.MsgSlotType = static_cast<std::uint16_t>(h.Type);
  ep.MsgSlotLen = h.Length;
  std::memcpy(ep.MsgSlotData, bytes + GameMsgHeaderSize, h.Length);
  ep.RecvSeq = static_cast<std::uint8_t>(expected + 1);
  // The answer leaves before MsgAvail is set. That is harmless as long as one thread handles the
  // frames in turn: the next message is looked at only after this call returns, and then finds the
  // slot full.
  SendAck(ep, static_cast<std::uint8_t>(expected + 1));
  Trace(ep, "recv seq %ld type %ld len %ld: acked", h.SendSeq, static_cast<long>(h.Type), h.Length);
  ep.MsgAvail.store(1, std::memory_order_release);
  AnnounceSlot(ep);
}

void HandleAckMsg(TMsgEndpoint& ep, const std::uint8_t* bytes, std::size_t size) {
  if (size != FileSize<TAckMsg>()) {
    Report(ep, "Ignored an answer of %ld bytes\r\n", static_cast<long>(size));
    return;
  }
  TAckMsg m;
  DecodeFrom(m, bytes);
  // Only the answer to the message in flight counts. If 9 is awaited, a second answer carrying 8
  // is counted as out of turn and changes nothing.
  if (!ep.WaitingForAck.load(std::memory_order_acquire) || m.AckSeq != ep.AwaitSeq.load()) {
    ep.Count(StatOOSeq);
    Trace(ep, "answer %ld for %ld out of turn (awaiting %ld)", static_cast<long>(m.Type), m.AckSeq,
          ep.WaitingForAck.load() ? ep.AwaitSeq.load() : -1);
    return;
  }
  if (m.Type == MsgNak) {
    // WaitingForAck stays set, since a refused message is still in flight. AckWaitStart or
    // AckWaitTick sees the mark and sends it again.
    ep.NakReceived = 1;
    ep.Count(StatNakRx);
    Trace(ep, "refused: %ld", m.AckSeq);
    if (ep.Events) ep.Events->PostNakReceived();
    return;
  }
  ep.Count(StatAckRx);
  Trace(ep, "acked: %ld", m.AckSeq);
  ep.NakReceived = 0;
  ep.WaitingForAck.store(0, std::memory_order_release);
  if (ep.Events) ep.Events->PostAckReceived();
}

// Chat stands outside the numbered exchange: it has no sequence number, gets no answer and does
// not touch the slot, so it arrives even while a game message waits there.
void ReceiveChatMsg(TMsgEndpoint& ep, const std::uint8_t* bytes, std::size_t size) {
  if (size < 5 || size > MaxGameMsgSize) {
    Report(ep, "Dropped a chat message of %ld bytes\r\n", static_cast<long>(size));
    return;
  }
  const auto* text = reinterpret_cast<const char*>(bytes + 4);
  // The search is bounded by the frame, so text without a NUL is never read past its end. The
  // smallest frame, 5 bytes, is the type and a lone NUL: an empty line.
  const void* nul = std::memchr(text, 0, size - 4);
  const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : 0;
  if (!nul || len > MaxChatText) {
    Report(ep, "Dropped a chat message of %ld bytes without its end\r\n", static_cast<long>(size));
    return;
  }
  std::string line = ep.Link ? ep.Link->RemoteName() : "";
  line += ">\t";
  line.append(text, len);
  line += "\r\n";
  if (ep.Events) ep.Events->PostChatText(line);
}

void SendAck(TMsgEndpoint& ep, std::uint8_t seq) { SendAnswer(ep, MsgAck, seq, StatAckTx); }
void SendNak(TMsgEndpoint& ep, std::uint8_t seq) { SendAnswer(ep, MsgNak, seq, StatNakTx); }

bool PostSystemText(TMsgEndpoint& ep, const std::string& text) {
  ep.Count(StatDP);
  if (!ep.Events) return false;
  ep.Events->PostPlayerNotice(text);
  return true;
}

// Writes without looking whether the slot is full, so the caller must know that it is empty, and
// length must not exceed the slot's buffer.
void FillSlot(TMsgEndpoint& ep, std::uint16_t type, std::uint16_t length, const std::uint8_t* data) {
  ep.MsgSlotType = type;
  ep.MsgSlotLen = length;
  if (length) std::memcpy(ep.MsgSlotData, data, length);
  ep.MsgAvail.store(1, std::memory_order_release);
  AnnounceSlot(ep);
}

void AnnounceSlot(TMsgEndpoint& ep) {
  const HWND receiver = ep.MsgHandlerWindow.load();
  if (!receiver || !ep.MsgAvail.load(std::memory_order_acquire)) return;
  // The exchange makes the check and the mark one step. If the receive thread and a newly
  // registered window get here together, only one of them posts the message.
  if (ep.SlotAnnouncedTo.exchange(receiver) == receiver) return;
  if (ep.Events) ep.Events->PostGameMsg(receiver, ep.MsgSlotType, ep.MsgSlotLen);
}

// Checks no limits: more than 504 data bytes give a frame that ReceiveGameMsg drops.
std::string MakeGameMsgFrame(std::uint32_t type, std::uint8_t sendSeq, const std::string& data) {
  TGameMsgHeader h;
  h.Type = type;
  h.Length = static_cast<std::uint16_t>(data.size());
  h.SendSeq = sendSeq;
  std::uint8_t raw[FileSize<TGameMsgHeader>()];
  EncodeTo(h, raw);
  return std::string(reinterpret_cast<const char*>(raw), sizeof raw) + data;
}

std::string MakeAnswerFrame(std::uint32_t type, std::uint8_t ackSeq) {
  TAckMsg m;
  m.Type = type;
  m.AckSeq = ackSeq;
  std::uint8_t raw[FileSize<TAckMsg>()];
  EncodeTo(m, raw);
  return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

// --- The game's endpoint.

bool TakeFromSlot(TMsgEndpoint& ep, std::uint16_t* type, std::uint16_t* length, void* data, std::size_t capacity) {
  if (!ep.MsgAvail.load(std::memory_order_acquire)) return false;
  std::size_t n = ep.MsgSlotLen;
  if (n > sizeof ep.MsgSlotData) n = sizeof ep.MsgSlotData;
  if (type) *type = ep.MsgSlotType;
  if (length) *length = static_cast<std::uint16_t>(n);
  // A short buffer cuts the data but not the reported length: a 42-byte message taken with a
  // capacity of 40 copies 40 bytes and reports 42.
  if (data && capacity) std::memcpy(data, ep.MsgSlotData, n < capacity ? n : capacity);
  ep.Count(StatRecDM);
  Trace(ep, "taken type %ld len %ld", ep.MsgSlotType, static_cast<long>(n));
  // Cleared before the slot is free, so the next message is announced.
  ep.SlotAnnouncedTo = 0;
  ep.MsgAvail.store(0, std::memory_order_release);
  return true;
}

namespace msglayer {

bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data) {
  if (PlayMode == ModePBEM) return WriteMoveRecord(type, length, data);
  // Outside live play there is no other copy to tell, so the call counts as a success and callers
  // need not ask for the mode.
  if (PlayMode != ModeInteractive) return true;
  TMsgEndpoint& ep = gMessageLayer;
  if (!ep.RemotePresent()) return false;
  // The message before goes first: wait for its answer (also inside another wait).
  if (ep.WaitingForAck.load(std::memory_order_acquire) && !InWaitForAckProc()) return false;
  return SendOnLink(ep, type, length, data) == SendResult::Sent;
}

bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) {
  if (!SendMsg(type, length, data)) return false;
  // A move-file record gets no answer, so there is nothing to wait for.
  if (PlayMode != ModeInteractive) return true;
  return InWaitForAckProc();
}

bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) {
  // Read before the message is taken: once the slot is free, the receive thread may fill it with
  // the next one.
  const std::uint16_t t = gMessageLayer.MsgSlotType, n = gMessageLayer.MsgSlotLen;
  if (!TakeSlotMsg(type, length, data, capacity)) {
    ReportEmptySlot();
    return false;
  }
  if (n > capacity) {
    char text[120];
    std::snprintf(text, sizeof text, "Message %d of %d bytes is longer than its receiver takes (%d)\r\n", t, n,
                  capacity);
    DebugPrint(text);
  }
  return true;
}

void SetMsgHandlerWindow(HWND window) {
  // With 0 a message already in the slot stays there, and new ones are refused until a window
  // registers.
  gMessageLayer.MsgHandlerWindow = window;
  // A message whose announcement went with the window before waits for this one.
  if (window) AnnounceSlot(gMessageLayer);
}

void WaitForAck() {
  // A running wait already handles the refusal through NakReceived, so a second one inside it is
  // not started.
  if (gMessageLayer.AckWaitDepth == 0) InWaitForAckProc();
}

}  // namespace msglayer

HWND GetMsgHandlerWindow() { return gMessageLayer.MsgHandlerWindow.load(); }
void SetMsgHandlerWindow(HWND window) { CurrentComms().SetMsgHandlerWindow(window); }
bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) {
  return CurrentComms().GetMsg(type, length, data, capacity);
}
void RejectMsg(const char* tag, std::uint16_t type, std::uint16_t length) {
  CurrentComms().RejectMsg(tag, type, length);
}
void WaitForAck() {
  CurrentComms().WaitForAck();
}
bool WaitForPlayerToJoin(TWindow* parent) {
  return CurrentComms().WaitForPlayerToJoin(parent);
}

bool MsgInSlot() {
  return gMessageLayer.MsgAvail.load(std::memory_order_acquire) != 0;
}

bool TakeSlotMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) {
  return TakeFromSlot(gMessageLayer, type, length, data, capacity);
}

// The full-slot check and the fill are separate steps, so nothing else may fill the slot at the
// same time.
bool PutSlotMsg(std::uint16_t type, std::uint16_t length, const void* data) {
  TMsgEndpoint& ep = gMessageLayer;
  if (MsgInSlot() || length > MsgDataMax || (length && !data)) return false;
  ep.MsgSlotType = type;
  ep.MsgSlotLen = length;
  if (length) std::memcpy(ep.MsgSlotData, data, length);
  // Marks the current receiver as told, so AnnounceSlot does not post the message a second time
  // for the same window. A window that registers later is still told.
  ep.SlotAnnouncedTo = ep.MsgHandlerWindow.load();
  ep.MsgAvail.store(1, std::memory_order_release);
  return true;
}

void SetMsgTrace(TMsgTrace trace) { gTrace = trace; }
void TraceMsg(const char* text) {
  if (const TMsgTrace t = gTrace.load(std::memory_order_relaxed)) t(text);
}

// Link is a plain pointer, not an atomic, and the layer never deletes it. It must outlive its use
// here and must not change while another thread works on the endpoint.
void SetMsgLink(TMsgLink* link) { gMessageLayer.Link = link; }

// --- Reports.

std::string FormatComStats(const TMsgEndpoint& ep) {
  char text[512];
  auto c = [&](ComStat s) { return static_cast<int>(ep.ComStats[s].load()); };
  std::snprintf(text, sizeof text,
                "ComStats: IC=%d OG=%d DP=%d Dup=%d Avail=%d\r\nSusp=%d NoMsgH=%d Resends=%d AckTx=%d AckRx=%d\r\n"
                "NakTx=%d NakRx=%d OOSeq=%d RecDM=%d\r\nMsgAvail=%d SusF=%d MsgH=%d\r\n",
                c(StatIC), c(StatOG), c(StatDP), c(StatDup), c(StatAvail), c(StatSusp), c(StatNoMsgH),
                c(StatResends), c(StatAckTx), c(StatAckRx), c(StatNakTx), c(StatNakRx), c(StatOOSeq), c(StatRecDM),
                ep.MsgAvail.load(), ep.SuspendFlag.load(), static_cast<int>(ep.MsgHandlerWindow.load()));
  return text;
}

// Text longer than the buffer is cut, and the result still ends with a NUL.
void FormatComStats(char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "%s", FormatComStats(gMessageLayer).c_str());
}

namespace {

// Until the debug window exists its text is kept here, the oldest dropped past this.
constexpr std::size_t MaxDebugText = 64 * 1024;
std::string& TheDebugText() {
  static std::string text;
  return text;
}

}  // namespace

void DebugPrint(const char* text) {
  if (!text) return;
  DebugWinWrite(text);
  std::string& t = TheDebugText();
  t += text;
  // Cuts from the front by bytes, so the kept text may begin in the middle of a line. There is no
  // lock, so calls must not overlap between threads.
  if (t.size() > MaxDebugText) t.erase(0, t.size() - MaxDebugText);
}

void DebugHexDump(const std::uint8_t* data, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    char item[4];
    std::snprintf(item, sizeof item, "%02x ", data[i]);
    line += item;
    // Sixteen bytes make a line. A dump of 20 bytes prints one full line here and the last 4 after
    // the loop.
    if (i % 16 == 15) {
      line += "\r\n";
      DebugPrint(line.c_str());
      line.clear();
    }
  }
  if (!line.empty()) {
    line += "\r\n";
    DebugPrint(line.c_str());
  }
}

// Returns the live text, not a copy: later prints and ClearDebugText change what the caller sees.
const std::string& DebugText() { return TheDebugText(); }
void ClearDebugText() { TheDebugText().clear(); }
