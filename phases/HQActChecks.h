#pragma once
// The HQ activation phase's records and rules: the take-back record (sent unchanged to the other copy),
// the activation message, the refusals behind its clicks, and the command an activated HQ gives.

#include <cstdint>
#include <vector>

#include "model/FieldCodec.h"
#include "model/HexPos.h"
#include "model/UnitRec.h"

struct THQActUndoRec {
  std::uint8_t Available = 0;  // the activation can be taken back
  std::uint16_t Side = 0;
  std::uint16_t Unit = 0;
  std::uint8_t Deployed = 0;  // the HQ went to another hex
  std::uint8_t Engaged = 0;   // its Engaged before it went
  THexPos StartHex;
  friend bool operator==(const THQActUndoRec&, const THQActUndoRec&) = default;
};

template <>
struct Layout<THQActUndoRec> {
  static constexpr std::size_t Size = 13;  // the word at 11 is reserved
  static constexpr std::array Fields{Field<&THQActUndoRec::Available>("Available", 0),
                                     Field<&THQActUndoRec::Side>("Side", 1),
                                     Field<&THQActUndoRec::Unit>("Unit", 3),
                                     Field<&THQActUndoRec::Deployed>("Deployed", 5),
                                     Field<&THQActUndoRec::Engaged>("Engaged", 6),
                                     Field<&THQActUndoRec::StartHex>("StartHex", 7)};
};

struct THQActivatedMsg {
  std::uint8_t Unit = 0;
  std::uint8_t Deploy = 0;
  std::uint8_t Blitz = 0;
  std::uint8_t Col = 0;  // with Deploy only
  std::uint8_t Row = 0;
  std::uint8_t Overstack = 0;  // the HQ goes to its side's second list there
  friend bool operator==(const THQActivatedMsg&, const THQActivatedMsg&) = default;
};

template <>
struct Layout<THQActivatedMsg> {
  static constexpr std::size_t Size = 6;
  static constexpr std::array Fields{
      Field<&THQActivatedMsg::Unit>("Unit", 0), Field<&THQActivatedMsg::Deploy>("Deploy", 1),
      Field<&THQActivatedMsg::Blitz>("Blitz", 2), Field<&THQActivatedMsg::Col>("Col", 3),
      Field<&THQActivatedMsg::Row>("Row", 4),   Field<&THQActivatedMsg::Overstack>("Overstack", 5)};
};

constexpr std::uint16_t MsgHQActivated = 25, MsgHQActDone = 26, MsgUndoHQAct = 51;

// The refusal of an HQ chosen for activation by the phasing side.
const char* SelectHQToActivateCheck(const TUnitRec* unit, int phasingSide);
// The refusal of a deployment hex; on success *overstack says whether the HQ goes to its second list.
const char* DeployHexCheck(const TUnitRec* hq, const THexPos& hex, bool* overstack);
// The direction 1..6 from one hex to its neighbour, 0 when they are not neighbours.
int NeighbourDir(const THexPos& from, const THexPos& to);

// Puts in command every unit of the HQ's side on the map, not yet in command, within the HQ's value of
// its hex and reached by a command trace; returns the units that changed.
std::vector<TUnitRec*> GiveCommandFrom(const TUnitRec* hq);
// Takes command from every unit of the side that no active HQ reaches any more; returns them.
std::vector<TUnitRec*> DropLostCommand(int side);
