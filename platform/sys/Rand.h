#pragma once
// The game's random numbers: `srand`, `rand` and `time`, called by the game as the C library's.
//
// `rand` and `srand` are the platform's own generator, so a seed gives the same dice on every machine:
// the linear congruential generator of the C standard's example (next = next * 1103515245 + 12345,
// result bits 16..30), RAND_MAX 32767, and the sequence of seed 1 before any `srand`.
//
// How the game reaches it: this library defines `::rand` and `::srand` with C linkage and exactly the
// C library's declarations (<cstdlib>, noexcept as glibc declares them). The definitions are linked
// statically into the program, and the ELF linker binds every call in the program to the first
// definition it sees, ours, before libc's; so game code calls plain `rand()` and includes <cstdlib> as
// usual. We rely on that documented linker behaviour, the same that replaces malloc; no library we link
// (SDL2, FreeType, fontconfig, libpng, GoogleTest) calls rand or srand, so nothing else draws from the
// game's sequence. The test of the sequence proves the binding in every build.
//
// Do not use the C library's RAND_MAX macro (glibc's is 2^31 - 1); use `platform::kRandMax`.
// `time` is the C library's: the one reader of the wall clock, used only to seed the generator.

#include <cstdlib>
#include <ctime>
#include <optional>

namespace platform {

constexpr int kRandMax = 32767;

// The generator behind `rand` and `srand`; thread-safe.
int Rand();
void SeedRand(unsigned seed);

// With a seed, seeds the generator with it now and makes later `srand` calls do nothing, so a fixed
// seed from the command line or a test outlasts the game's own seeding from the clock. With nothing,
// `srand` works again.
void PinSeed(std::optional<unsigned> seed);

}  // namespace platform
