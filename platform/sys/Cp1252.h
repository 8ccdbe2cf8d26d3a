#pragma once
// Text is single-byte Windows-1252 wherever the game holds it (files, messages, names). These convert
// between it and UTF-8, the encoding of the desktop: the text layer, keyboard input and the login name.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character a Windows-1252 byte stands for. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number.
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a Unicode character, or nothing when the code page has none.
std::optional<unsigned char> UnicodeToCp1252(char32_t ch);

// Decodes the UTF-8 character that starts at *pos and moves *pos past it. A malformed sequence (a
// stray continuation byte, a truncated, overlong or surrogate sequence) gives U+FFFD; a truncated one
// stops before the byte that broke it, so that byte starts the next character. Call only with
// *pos < text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t* pos);

// What becomes of a character that Windows-1252 cannot hold.
enum class Unmapped { Replace, Drop };

// UTF-8 to Windows-1252; characters the code page lacks (and malformed bytes) become '?' or are dropped.
std::string Utf8ToCp1252(std::string_view utf8, Unmapped unmapped = Unmapped::Replace);

// Windows-1252 to UTF-8; every byte has a character.
std::string Cp1252ToUtf8(std::string_view cp1252);

}  // namespace platform
