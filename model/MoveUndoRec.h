#pragma once
// The undo record of a move or a mobilization: the movement and mobilization phases keep the last one
// and send it unchanged as the take-back message, so its 25-byte layout is a wire format.

#include <cstdint>

#include "model/FieldCodec.h"
#include "model/HexPos.h"

struct TMoveUndoRec {
  std::uint8_t Available = 0;  // 1 while the move can be taken back
  std::uint16_t Side = 0;
  std::uint16_t Unit = 0;
  THexPos StartHex;
  std::uint16_t MovePoints = 0;
  std::uint8_t Engaged = 0;
  std::uint16_t LeaveDir = 0;  // hexside counted on leaving a battle hex, else 0
  std::uint16_t EntryDir = 0;  // hexside counted on entering a battle hex, else 0
  std::uint8_t InCommand = 0;
  std::uint16_t CmdsSpent = 0;
  std::uint8_t Rail = 0;
  std::uint8_t Sea = 0;
  std::uint16_t ToPort = 0;
  std::uint16_t FromPort = 0;
  friend bool operator==(const TMoveUndoRec&, const TMoveUndoRec&) = default;
};

template <>
struct Layout<TMoveUndoRec> {
  static constexpr std::size_t Size = 25;
  static constexpr std::array Fields{
      Field<&TMoveUndoRec::Available>("Available", 0), Field<&TMoveUndoRec::Side>("Side", 1),
      Field<&TMoveUndoRec::Unit>("Unit", 3),           Field<&TMoveUndoRec::StartHex>("StartHex", 5),
      Field<&TMoveUndoRec::MovePoints>("MovePoints", 9), Field<&TMoveUndoRec::Engaged>("Engaged", 11),
      Field<&TMoveUndoRec::LeaveDir>("LeaveDir", 12),   Field<&TMoveUndoRec::EntryDir>("EntryDir", 14),
      Field<&TMoveUndoRec::InCommand>("InCommand", 16), Field<&TMoveUndoRec::CmdsSpent>("CmdsSpent", 17),
      Field<&TMoveUndoRec::Rail>("Rail", 19),           Field<&TMoveUndoRec::Sea>("Sea", 20),
      Field<&TMoveUndoRec::ToPort>("ToPort", 21),       Field<&TMoveUndoRec::FromPort>("FromPort", 23)};
};
