/*
 * Looks up the user's name and home folder in the environment first and in the password database
 * second. GetUserNameA converts the result of LoginName for the game's fixed buffer.
 */
#include "platform/sys/UserName.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sys/Cp1252.h"

namespace platform {

namespace {

// A field of the user's entry in the password database; "" when there is none.
std::string AccountField(char* passwd::*field) {
  std::vector<char> buf(16384);
  passwd pw;
  passwd* found = nullptr;
  // A user without an entry gives 0 with found still null, so both are tested. The field points
  // into buf and is copied into the returned string before buf goes.
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->*field)
    return found->*field;
  return {};
}

}  // namespace

std::string LoginName() {
  // A variable that is set but empty counts as missing.
  for (const char* var : {"LOGNAME", "USER"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return AccountField(&passwd::pw_name);
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return AccountField(&passwd::pw_dir);
}

}  // namespace platform

BOOL GetUserNameA(char* buffer, DWORD* size) {
  if (!buffer || !size || *size == 0) return FALSE;
  const std::string name = platform::Utf8ToCp1252(platform::LoginName());
  if (name.empty()) return FALSE;
  // *size is at least 1 here, so the subtraction cannot wrap. With *size 4 the name "robert" is
  // cut to "rob" and *size stays 4.
  const std::size_t length = std::min<std::size_t>(name.size(), *size - 1);
  std::memcpy(buffer, name.data(), length);
  buffer[length] = '\0';
  *size = static_cast<DWORD>(length + 1);
  return TRUE;
}
