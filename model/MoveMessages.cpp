/*
 * Packs moves and pursuit fire into fixed-length byte messages and unpacks them again, each
 * encoder and decoder sharing one set of byte offsets. A decoder returns false before touching the
 * caller's struct, so the caller must test the result first.
 */
#include "model/MoveMessages.h"

#include "model/HexGeometry.h"
#include "model/PathSearch.h"
#include "model/UnitRec.h"

void EncodeUnitMoveMsg(const TMoveRequest& q, std::uint8_t out[MsgUnitMoveLen]) {
  for (int i = 0; i < MsgUnitMoveLen; ++i) out[i] = 0;
  // Path holds 16 hexes, start included, so at most 15 steps are sent: columns fill bytes 6 to 21,
  // rows 22 to 37.
  const int n = q.PathLen < MovePathMax ? q.PathLen : MoveDepthMax;
  out[0] = static_cast<std::uint8_t>(q.Mode);
  out[1] = static_cast<std::uint8_t>(q.Side);
  out[2] = static_cast<std::uint8_t>(q.Unit);
  out[3] = static_cast<std::uint8_t>(q.Target.Col);
  out[4] = static_cast<std::uint8_t>(q.Target.Row);
  out[5] = static_cast<std::uint8_t>(n);
  for (int i = 0; i <= n; ++i) {
    out[6 + i] = static_cast<std::uint8_t>(q.Path[i].Col);
    out[22 + i] = static_cast<std::uint8_t>(q.Path[i].Row);
  }
  out[38] = static_cast<std::uint8_t>(q.Points);
  out[39] = static_cast<std::uint8_t>(q.FirstDir);
  out[40] = static_cast<std::uint8_t>(q.EntryDir);
}

bool DecodeUnitMoveMsg(const std::uint8_t* data, std::size_t len, TMoveRequest* q) {
  if (data == nullptr || len < MsgUnitMoveLen) return false;
  TMoveRequest r;
  r.Mode = data[0];
  r.Side = data[1];
  r.Unit = data[2];
  r.Target = {data[3], data[4]};
  r.PathLen = data[5];
  if (r.Mode > MoveCommandTrace || r.Side > 1 || r.Unit < 1 || r.Unit >= UnitsPerSide) return false;
  // The length is checked before the loop, since a larger one would index past Path and read rows
  // as columns.
  if (!IsOnMap(r.Target) || r.PathLen > MoveDepthMax) return false;
  for (int i = 0; i <= r.PathLen; ++i) {
    r.Path[i] = {data[6 + i], data[22 + i]};
    if (!IsOnMap(r.Path[i])) return false;
  }
  // Length 0 passes with the target elsewhere, as for a sea move, which the search leaves without
  // steps.
  if (r.PathLen > 0 && !(r.Path[r.PathLen] == r.Target)) return false;
  r.Points = data[38];
  r.FirstDir = data[39];
  r.EntryDir = data[40];
  if (r.FirstDir > 6 || r.EntryDir > 6) return false;
  r.Result = MoveReached;
  *q = r;
  return true;
}

void EncodePursuitFireMsg(const TPursuitFireMsg& m, std::uint8_t out[MsgPursuitFireLen]) {
  out[0] = m.Side;
  out[1] = m.Unit;
  out[2] = m.Hits;
  // Sent as 0 and not read by the decoder.
  out[3] = 0;
}

bool DecodePursuitFireMsg(const std::uint8_t* data, std::size_t len, TPursuitFireMsg* m) {
  if (data == nullptr || len < MsgPursuitFireLen) return false;
  if (data[0] > 1 || data[1] < 1 || data[1] >= UnitsPerSide) return false;
  *m = {data[0], data[1], data[2]};
  return true;
}
