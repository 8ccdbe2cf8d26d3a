/*
 * Moves a side's deployment between the unit table, a set-up file and its packed form. Reading and
 * writing go through a byte buffer of the file's exact size, so the codec alone decides the
 * layout.
 */
#include "model/SetupFile.h"

#include "model/ModelState.h"
#include "platform/sys/FileIo.h"

SetupRead ReadSetupFile(const char* name, TSetupFile* file) {
  HFILE f = _lopen(name, OF_READ);
  if (f == HFILE_ERROR) return SetupRead::NotFound;
  std::uint8_t bytes[SetupFileSize];
  const UINT n = _lread(f, bytes, static_cast<UINT>(SetupFileSize));
  _lclose(f);
  // A failed read returns HFILE_ERROR as a UINT, which is not 489 either, so it also ends as
  // Short.
  if (n != SetupFileSize) return SetupRead::Short;
  DecodeFrom(*file, bytes);
  return SetupRead::Ok;
}

SetupWrite WriteSetupFile(const char* name, const TSetupFile& file) {
  std::uint8_t bytes[SetupFileSize];
  EncodeTo(file, bytes);
  HFILE f = _lcreat(name, 0);
  if (f == HFILE_ERROR) return SetupWrite::CannotCreate;
  const UINT n = _lwrite(f, reinterpret_cast<const char*>(bytes), static_cast<UINT>(SetupFileSize));
  // Closing can fail too, so its result counts towards success.
  const bool closed = _lclose(f) == 0;
  return n == SetupFileSize && closed ? SetupWrite::Ok : SetupWrite::WriteFailed;
}

TSetupFile BuildSetupFile(int side) {
  TSetupFile f;
  f.Season = ScenSeason;
  f.Year = ScenYear;
  f.Campaign = Campaign;
  f.Side = static_cast<std::int16_t>(side);
  for (int i = 0; i < UnitsPerSide; ++i) {
    const TUnitRec& u = Units[side][i];
    f.Units[i] = {u.Hex.Col, u.Hex.Row, u.Steps};
  }
  return f;
}

bool SetupMatchesGame(const TSetupFile& file, int side) {
  return file.Season == ScenSeason && file.Year == ScenYear && file.Campaign == Campaign && file.Side == side;
}

TPackedSetup PackSetup(const TSetupFile& file) {
  TPackedSetup p;
  for (int i = 0; i < UnitsPerSide; ++i) {
    const TSetupUnitRec& r = file.Units[i];
    // Narrowing keeps only the low byte, so values must lie in 0..255 to survive.
    p.Units[i] = {static_cast<std::uint8_t>(r.Col), static_cast<std::uint8_t>(r.Row),
                  static_cast<std::uint8_t>(r.Steps)};
  }
  return p;
}
