/*
 * Turns combat events into fixed-length byte messages and back, refusing any that do not fit the
 * battle as this copy knows it. Encoders copy a record into a wire struct of single bytes, which a
 * Layout places at fixed offsets. Decoders check the length first, then read the bytes and compare
 * them with the current battle, the unit lists and values worked out again from the rules. They
 * return null on success or a text naming the mismatch, and write the result only on success.
 * Since they compare with live state, a message must be decoded before its own effect is applied.
 */
#include "phases/CombatMessages.h"

#include "model/FieldCodec.h"
#include "model/FireValues.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/CombatChecks.h"
#include "phases/CombatRules.h"

namespace {

// Message 30 on the wire: one byte a field.
struct TBattleWire {
  // The encoder fills this struct by position, so the order of the fields here must match the
  // order of the values in EncodeBattleMsg. All are bytes, so a swap would compile without
  // complaint.
  std::uint8_t Col = 0, Row = 0, Required = 0, AttSide = 0, DefSide = 0, StrikeHQ = 0, Supported = 0, Defence = 0,
               RepulseOK = 0, ForcedUnsupported = 0, Repulses = 0, DefHits = 0, AttHits = 0, Done = 0, DiceCount = 0;
};
struct TAirStrikeWire {
  std::uint8_t Size = 0, Firepower = 0, Hits = 0;
};
struct TRepulseWire {
  std::uint8_t Side = 0, Uid = 0, Col = 0, Row = 0, Absorbed = 0, Eliminated = 0;
};
struct TStepLossWire {
  std::uint8_t Side = 0, Uid = 0, Steps = 0;
};
struct TUnitFireWire {
  std::uint8_t Side = 0, Uid = 0, Firepower = 0, Hits = 0, Repulses = 0;
};
struct TAirMarkWire {
  std::uint8_t Size = 0, Col = 0, Row = 0;
};

}  // namespace

// The offsets are the wire format shared by both copies: moving one makes a copy read another
// field's byte. The unlisted byte belongs to the message length all the same.
template <>
struct Layout<TBattleWire> {
  static constexpr std::size_t Size = MsgBattleLen;  // byte 15 is reserved
  static constexpr std::array Fields{Field<&TBattleWire::Col>("Col", 0),
                                     Field<&TBattleWire::Row>("Row", 1),
                                     Field<&TBattleWire::Required>("Required", 2),
                                     Field<&TBattleWire::AttSide>("AttSide", 3),
                                     Field<&TBattleWire::DefSide>("DefSide", 4),
                                     Field<&TBattleWire::StrikeHQ>("StrikeHQ", 5),
                                     Field<&TBattleWire::Supported>("Supported", 6),
                                     Field<&TBattleWire::Defence>("Defence", 7),
                                     Field<&TBattleWire::RepulseOK>("RepulseOK", 8),
                                     Field<&TBattleWire::ForcedUnsupported>("ForcedUnsupported", 9),
                                     Field<&TBattleWire::Repulses>("Repulses", 10),
                                     Field<&TBattleWire::DefHits>("DefHits", 11),
                                     Field<&TBattleWire::AttHits>("AttHits", 12),
                                     Field<&TBattleWire::Done>("Done", 13),
                                     Field<&TBattleWire::DiceCount>("DiceCount", 14)};
};
template <>
struct Layout<TAirStrikeWire> {
  static constexpr std::size_t Size = MsgAirStrikeResultLen;  // byte 3 is reserved
  static constexpr std::array Fields{Field<&TAirStrikeWire::Size>("Size", 0),
                                     Field<&TAirStrikeWire::Firepower>("Firepower", 1),
                                     Field<&TAirStrikeWire::Hits>("Hits", 2)};
};
template <>
struct Layout<TRepulseWire> {
  static constexpr std::size_t Size = MsgRepulseLen;
  static constexpr std::array Fields{
      Field<&TRepulseWire::Side>("Side", 0),         Field<&TRepulseWire::Uid>("Uid", 1),
      Field<&TRepulseWire::Col>("Col", 2),           Field<&TRepulseWire::Row>("Row", 3),
      Field<&TRepulseWire::Absorbed>("Absorbed", 4), Field<&TRepulseWire::Eliminated>("Eliminated", 5)};
};
template <>
struct Layout<TStepLossWire> {
  static constexpr std::size_t Size = MsgStepLossLen;  // byte 3 is reserved
  static constexpr std::array Fields{Field<&TStepLossWire::Side>("Side", 0), Field<&TStepLossWire::Uid>("Uid", 1),
                                     Field<&TStepLossWire::Steps>("Steps", 2)};
};
template <>
struct Layout<TUnitFireWire> {
  static constexpr std::size_t Size = MsgUnitFireLen;  // byte 5 is reserved
  static constexpr std::array Fields{Field<&TUnitFireWire::Side>("Side", 0), Field<&TUnitFireWire::Uid>("Uid", 1),
                                     Field<&TUnitFireWire::Firepower>("Firepower", 2),
                                     Field<&TUnitFireWire::Hits>("Hits", 3),
                                     Field<&TUnitFireWire::Repulses>("Repulses", 4)};
};
template <>
struct Layout<TAirMarkWire> {
  static constexpr std::size_t Size = MsgAirStrikeMarkLen;
  static constexpr std::array Fields{Field<&TAirMarkWire::Size>("Size", 0), Field<&TAirMarkWire::Col>("Col", 1),
                                     Field<&TAirMarkWire::Row>("Row", 2)};
};
// Stops the build if a table fails the LayoutIsSound check, so a mistake in an offset or size need
// not wait for a message to show it.
static_assert(LayoutIsSound<TBattleWire>() && LayoutIsSound<TAirStrikeWire>() && LayoutIsSound<TRepulseWire>() &&
              LayoutIsSound<TStepLossWire>() && LayoutIsSound<TUnitFireWire>() && LayoutIsSound<TAirMarkWire>());

namespace {

// Keeps the low 8 bits, so values are expected to lie within 0 to 255; 256 would go out as 0.
std::uint8_t B(int v) {
  return static_cast<std::uint8_t>(v);
}
// The byte is unsigned, so this one test accepts exactly 0 and 1.
bool Flag(std::uint8_t v) {
  return v <= 1;
}

// The unit of a side in a first-list slot of the battle hex, by its id.
TUnitRec* ListUnitById(int side, int uid) {
  // A linear search over the battle list only: repulsed units are not found here, and callers
  // treat them as not in the battle.
  for (int i = 0; i < BattleListCount(side); ++i) {
    TUnitRec* u = BattleListUnit(side, i);
    if (u && u->Uid == uid) return u;
  }
  return nullptr;
}

// Ids run from 1 to UnitsPerSide - 1. Id 0 is refused, which fits its use in StrikeHQ as the mark
// for no strike. The range test comes before the table is indexed.
TUnitRec* UnitById(int side, int uid) {
  if ((side != 0 && side != 1) || uid < 1 || uid >= UnitsPerSide) return nullptr;
  return &Units[side][uid];
}

}  // namespace

// Values are listed in the order of the TBattleWire fields. Those passed through B are narrowed to
// a byte; the others go in as they are.
void EncodeBattleMsg(const BattleRec& b, std::uint8_t out[MsgBattleLen]) {
  TBattleWire w{B(b.Hex.Col),  B(b.Hex.Row), b.Required,   B(b.AttSide), B(b.DefSide),
                B(b.StrikeHQ), b.Supported,  B(b.Defence), b.RepulseOK,  b.ForcedUnsupported,
                B(b.Repulses), B(b.DefHits), B(b.AttHits), b.Done,       B(b.DiceCount)};
  EncodeTo(w, out);
}

void EncodeAirStrikeResultMsg(const TAirStrikeResultMsg& m, std::uint8_t out[MsgAirStrikeResultLen]) {
  EncodeTo(TAirStrikeWire{m.Size, m.Firepower, m.Hits}, out);
}
void EncodeRepulseMsg(const TRepulseMsg& m, std::uint8_t out[MsgRepulseLen]) {
  // The target hex is split into column and row, one byte each, and DecodeRepulseMsg compares the
  // two separately.
  EncodeTo(TRepulseWire{m.Side, m.Uid, B(m.To.Col), B(m.To.Row), m.Absorbed, m.Eliminated}, out);
}
void EncodeStepLossMsg(const TStepLossMsg& m, std::uint8_t out[MsgStepLossLen]) {
  EncodeTo(TStepLossWire{m.Side, m.Uid, m.Steps}, out);
}
void EncodeUnitFireMsg(const TUnitFireMsg& m, std::uint8_t out[MsgUnitFireLen]) {
  EncodeTo(TUnitFireWire{m.Side, m.Uid, m.Firepower, m.Hits, m.Repulses}, out);
}
void EncodeAirMarkMsg(const TAirMarkMsg& m, std::uint8_t out[MsgAirStrikeMarkLen]) {
  EncodeTo(TAirMarkWire{m.Size, B(m.Hex.Col), B(m.Hex.Row)}, out);
}

// Checks a battle announced by the other copy against the map and the sides of the present phase.
// The mode decides only whether dice may come with it.
const char* DecodeBattleMsg(const std::uint8_t* data, std::size_t len, std::int16_t mode, BattleRec* out) {
  if (!data || len != MsgBattleLen) return "battle message of the wrong length";
  TBattleWire w;
  DecodeFrom(w, data);
  const THexPos hex{w.Col, w.Row};
  // IsOnMap must come first, as the hex is then used to index HexArray.
  if (!IsOnMap(hex) || !HexArray[hex.Col][hex.Row].Battle) return "battle message for a hex without a battle";
  if (w.AttSide != PhasingSide || w.DefSide != NonPhasingSide) return "battle message with the wrong sides";
  // Zero means no air strike. Any other value must be the id of an activated HQ within the phasing
  // side's HQ range.
  if (w.StrikeHQ != 0) {
    const TSideRec& info = SideInfo[PhasingSide];
    const TUnitRec* hq = UnitById(PhasingSide, w.StrikeHQ);
    if (!hq || w.StrikeHQ < info.FirstHQ || w.StrikeHQ > info.LastHQ || hq->Type != UnitHQ || !hq->HQActive)
      return "battle message with a strike of no activated HQ";
  }
  if (!Flag(w.Required) || !Flag(w.Supported) || !Flag(w.RepulseOK) || !Flag(w.ForcedUnsupported) || !Flag(w.Done))
    return "battle message with a flag other than 0 or 1";
  if (w.Defence < 1 || w.Defence > 3) return "battle message with a defence outside 1 to 3";
  // The message describes a battle before any firing, so the three counts must still be zero.
  if (w.Repulses || w.DefHits || w.AttHits) return "battle message with hits already counted";
  // Only the resolve and replay modes may carry a dice count, up to MaxBattleDice; in the other
  // modes it must be 0.
  const bool pbem = mode == CombatModeResolve || mode == CombatModeReplay;
  if ((!pbem && w.DiceCount != 0) || w.DiceCount > MaxBattleDice) return "battle message with a wrong dice count";
  // Built apart and copied at the end. The hit and repulse counts are not set from the message and
  // keep the defaults of BattleRec.
  BattleRec b;
  b.Hex = hex;
  b.Required = w.Required;
  b.AttSide = w.AttSide;
  b.DefSide = w.DefSide;
  b.StrikeHQ = w.StrikeHQ;
  b.Supported = w.Supported;
  b.Defence = w.Defence;
  b.RepulseOK = w.RepulseOK;
  b.ForcedUnsupported = w.ForcedUnsupported;
  b.Done = w.Done;
  b.DiceCount = w.DiceCount;
  *out = b;
  return nullptr;
}

// An empty record passes when the count is 0, even with a null pointer; otherwise the length must
// equal the count exactly.
const char* CheckDieRolls(const std::uint8_t* data, std::size_t len, std::uint16_t count) {
  if (len != count || (count && !data)) return "dice record of the wrong length";
  for (std::size_t i = 0; i < len; ++i) {
    // The die is in the low three bits and the higher ones are ignored here: a byte of 11 gives 3
    // and passes, while 8 gives 0 and is refused.
    const int die = data[i] & 7;
    if (die < 1 || die > 6) return "dice record with a die outside 1 to 6";
  }
  return nullptr;
}

// Needs a current battle with a strike HQ. Size and firepower are worked out again here and must
// agree exactly, so only the hits bring news.
const char* DecodeAirStrikeResultMsg(const std::uint8_t* data, std::size_t len, TAirStrikeResultMsg* out) {
  if (!data || len != MsgAirStrikeResultLen) return "air strike message of the wrong length";
  const BattleRec* b = gCombat.CurBattle;
  if (!b || b->StrikeHQ == 0) return "air strike message for a battle without one";
  TAirStrikeWire w;
  DecodeFrom(w, data);
  const int size = AirStrikeSize(UnitById(b->AttSide, b->StrikeHQ));
  // A battle forced to be unsupported gives the strike no firepower, and with firepower 0 no hits
  // are accepted.
  const int fire = b->ForcedUnsupported ? 0 : GetAirFirepower(b->AttSide);
  if (w.Size != size || w.Firepower != fire) return "air strike message of another size or firepower";
  if (w.Hits > size || (fire == 0 && w.Hits)) return "air strike message with more hits than dice";
  *out = {w.Size, w.Firepower, w.Hits};
  return nullptr;
}

// The defender flag picks both the side expected to fire and the firepower rule. The firer must be
// on the battle list, and its firepower must equal the value found here.
const char* DecodeUnitFireMsg(const std::uint8_t* data, std::size_t len, bool defender, TUnitFireMsg* out) {
  if (!data || len != MsgUnitFireLen) return "fire message of the wrong length";
  const BattleRec* b = gCombat.CurBattle;
  if (!b) return "fire message outside a battle";
  TUnitFireWire w;
  DecodeFrom(w, data);
  const int side = defender ? b->DefSide : b->AttSide;
  if (w.Side != side) return "fire message of the wrong side";
  const TUnitRec* u = ListUnitById(side, w.Uid);
  if (!u) return "fire message of a unit not in the battle";
  int fire;
  if (defender)
    fire = GetDefenseFirepower(u);
  else
    fire = b->ForcedUnsupported ? 0 : GetAttackFirepower(u);
  if (w.Firepower != fire) return "fire message with another firepower";
  // A unit rolls at most one die per step, so its steps bound its hits; a negative count is taken
  // as 0.
  const int steps = u->Steps < 0 ? 0 : u->Steps;
  if (w.Hits > steps || (fire == 0 && w.Hits)) return "fire message with more hits than dice";
  // Hits and repulses come from the same dice. A defender of 3 steps with 2 hits has one die left,
  // so the cap is taken from 1. An attacker, or a defender without firepower, can give no
  // repulses.
  const int maxRepulses = defender && fire >= 1 ? CappedRepulses(u, steps - w.Hits) : 0;
  if (w.Repulses > maxRepulses) return "fire message with repulses the rules do not give";
  *out = {w.Side, w.Uid, w.Firepower, w.Hits, w.Repulses};
  return nullptr;
}

// The repulse is planned again here from the unit and the battle's attacker hits, and the message
// must match it in hex, absorbed hits and elimination. AttHits must therefore stand where it stood
// when the sender made its plan.
const char* DecodeRepulseMsg(const std::uint8_t* data, std::size_t len, TRepulseMsg* out) {
  if (!data || len != MsgRepulseLen) return "repulse message of the wrong length";
  const BattleRec* b = gCombat.CurBattle;
  if (!b) return "repulse message outside a battle";
  TRepulseWire w;
  DecodeFrom(w, data);
  if (w.Side != b->AttSide) return "repulse message of the wrong side";
  const TUnitRec* u = ListUnitById(b->AttSide, w.Uid);
  if (!u) return "repulse message of a unit not in the battle";
  const TRepulseMsg plan = PlanRepulse(u, b->AttHits);
  if (w.Col != plan.To.Col || w.Row != plan.To.Row) return "repulse message to another hex";
  if (w.Eliminated != plan.Eliminated || w.Absorbed != plan.Absorbed) return "repulse message with another elimination";
  *out = plan;
  return nullptr;
}

// Side, hits and divisor come from the caller and describe the loss now being waited for, with
// hits still at the value before this loss.
const char* DecodeStepLossMsg(const std::uint8_t* data, std::size_t len, int side, int hits, int divisor,
                              TStepLossMsg* out) {
  if (!data || len != MsgStepLossLen) return "step loss message of the wrong length";
  TStepLossWire w;
  DecodeFrom(w, data);
  if (w.Side != side) return "step loss message of the wrong side";
  // Looked up by id in the whole table, not just the battle list, because a repulsed unit still on
  // the map may also take losses; IsInBattle then settles whether it belongs.
  const TUnitRec* u = UnitById(side, w.Uid);
  if (!u || !IsInBattle(u, side)) return "step loss message of a unit not in the battle";
  // With hits below the divisor not even one step is due. A divisor below 1 is refused as well,
  // since no loss could be counted with it.
  if (divisor < 1 || hits < divisor) return "step loss message with no loss due";
  // A text from LossPickCheck means the rule would not let this unit take the loss. The same check
  // guards the player's own picks in ApplyHits.
  if (LossPickCheck(u, side)) return "step loss message for a unit the loss rule passes over";
  // For a lone unit of 3 steps facing 5 hits at divisor 2, only a message of 2 steps is accepted;
  // if the side has other units, only 1 step is.
  if (w.Steps != StepsToLose(u, side, hits, divisor)) return "step loss message with other steps";
  *out = {w.Side, w.Uid, w.Steps};
  return nullptr;
}

// Refers to no battle, so it can be decoded when none is current; the hex must lie on the map.
const char* DecodeAirMarkMsg(const std::uint8_t* data, std::size_t len, TAirMarkMsg* out) {
  if (!data || len != MsgAirStrikeMarkLen) return "air strike mark of the wrong length";
  TAirMarkWire w;
  DecodeFrom(w, data);
  const THexPos hex{w.Col, w.Row};
  if (!IsOnMap(hex)) return "air strike mark off the map";
  *out = {w.Size, hex};
  return nullptr;
}

// Leaves the reading of the fields to DecodePursuitFireMsg and adds the checks that the unit is of
// the phasing side and that the hits stay within reach. The local copy keeps the caller's record
// unchanged on refusal.
const char* DecodePursuitEchoMsg(const std::uint8_t* data, std::size_t len, TPursuitFireMsg* out) {
  if (!data || len != MsgPursuitFireLen) return "pursuit fire message of the wrong length";
  TPursuitFireMsg m;
  if (!DecodePursuitFireMsg(data, len, &m)) return "pursuit fire message of no unit";
  if (m.Side != PhasingSide) return "pursuit fire message of the wrong side";
  // The hits are what the dice gave: none ("No Effect"), or more than the unit's steps (it is
  // eliminated); each is a step of the enemy units of a full list. A unit off the map by now (an HQ of no
  // steps eliminated where its mobilization took it) is passed over as the hits are applied.
  constexpr int kMostUnitSteps = 4;
  if (m.Hits > StackListMax * kMostUnitSteps) return "pursuit fire message with more hits than its dice";
  *out = m;
  return nullptr;
}
