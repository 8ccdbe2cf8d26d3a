#pragma once
// The login name, as the game fetches it for an empty player name, and the home folder.

#include <string>

#include "platform/sys/Types.h"

// Copies the login name, in Windows-1252 ('?' for characters it lacks) and cut to *size - 1
// characters, into `buffer` with a NUL, and sets *size to the characters copied plus the NUL. FALSE
// with nothing copied when there is no buffer, *size is 0 or no login name is known.
BOOL GetUserNameA(char* buffer, DWORD* size);

namespace platform {

// The login name in UTF-8: $LOGNAME, else $USER, else the password database's name of the user;
// "" when none is known.
std::string LoginName();

// The user's home folder: $HOME, else the password database's; "" when none is known.
std::string HomeFolder();

}  // namespace platform
