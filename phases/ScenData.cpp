/*
 * Builds, packs and unpacks the record that two copies compare before play. BuildOwnScenData fills
 * it from the model's globals, EncodeScenData writes the head through the field layout and appends
 * the name, and DecodeScenData reverses that once the lengths agree.
 */
#include "phases/ScenData.h"

#include <cstring>

std::uint8_t ScenCodeOf(bool campaign, int seasonYear, std::uint32_t season) {
  if (campaign) return 0;
  return static_cast<std::uint8_t>((seasonYear - 1940) * 10 + static_cast<int>(season));
}

TScenDataRec BuildOwnScenData() {
  TScenDataRec r;
  r.Version = ScenDataVersion;
  r.Side = static_cast<std::uint8_t>(LocalSide);
  r.ScenCode = ScenCodeOf(Campaign != 0, SeasonYear, Season);
  r.Month = static_cast<std::uint8_t>(CurDate.Month);
  // 255 stands for a new game, so a new copy and a resumed one differ here.
  r.Half = ResumeGame ? static_cast<std::uint8_t>(CurDate.Half) : 255;
  r.ResumeStep = ResumeGame ? static_cast<std::uint8_t>(ResumeStep & 0xFF) : 0;
  const std::size_t n = strnlen(PlayerName, NameLen - 1);
  r.NameLen = static_cast<std::uint8_t>(n);
  std::memcpy(r.Name, PlayerName, n);
  r.Name[n] = 0;
  return r;
}

std::vector<std::uint8_t> EncodeScenData(const TScenDataRec& r) {
  const std::size_t n = r.NameLen < ::NameLen ? r.NameLen : ::NameLen - 1;
  std::vector<std::uint8_t> out(ScenDataHeadSize + n + 1, 0);
  EncodeTo(r, out.data());
  // EncodeTo wrote the length as given; this one is cut to fit and must match the name bytes that
  // follow, or DecodeScenData refuses the record.
  out[6] = static_cast<std::uint8_t>(n);
  std::memcpy(out.data() + ScenDataHeadSize, r.Name, n);
  return out;
}

const char* DecodeScenData(const std::uint8_t* data, std::size_t length, TScenDataRec* out) {
  if (!data || length < ScenDataHeadSize + 1) return "too short";
  TScenDataRec r;
  DecodeFrom(r, data);
  if (r.NameLen > ::NameLen - 1) return "name too long";
  // A name of 5 characters needs exactly 5 + 7 + 1 = 13 bytes.
  if (length != static_cast<std::size_t>(r.NameLen) + ScenDataHeadSize + 1) return "length does not match the name";
  if (data[length - 1] != 0) return "name not terminated";
  if (r.Side > 1) return "no such side";
  std::memcpy(r.Name, data + ScenDataHeadSize, r.NameLen);
  r.Name[r.NameLen] = 0;
  // Written last, so a refused record leaves the caller's untouched.
  if (out) *out = r;
  return nullptr;
}
