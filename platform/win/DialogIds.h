#pragma once
// The command ids of the standard dialog buttons, as message boxes return them.

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// A control that no code addresses.
constexpr int IDC_STATIC = -1;
