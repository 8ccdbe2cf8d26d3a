/*
 * Prints the call and its value in decimal and hexadecimal to stderr, then aborts unless NDEBUG is
 * defined.
 */
#include "platform/sys/Unsupported.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void Unsupported(const char* call, long long value) {
  std::fprintf(stderr, "mossgrove: %s: unsupported value %lld (0x%llx)\n", call, value,
               static_cast<unsigned long long>(value));
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace platform
