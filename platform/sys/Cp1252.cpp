/*
 * Converts text between Windows-1252 and UTF-8 by way of single Unicode characters. One table
 * covers bytes 0x80 to 0x9F in both directions, and the remaining bytes equal their character
 * numbers. Malformed UTF-8 decodes to a character the code page lacks, so it takes the same path
 * as an unmappable one.
 */
#include "platform/sys/Cp1252.h"

#include <cstdint>

namespace platform {

namespace {

// 0x80..0x9F, the only range where Windows-1252 differs from Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

constexpr char32_t kReplacement = 0xFFFD;

// U+20AC takes the three-byte form and becomes E2 82 AC.
void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

// U+0080 to U+009F do not pass straight through: U+0081 is in the table and gives 0x81, while
// U+0080 is not and gives nothing. U+0152 sits at index 12 and gives 0x8C.
std::optional<unsigned char> UnicodeToCp1252(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

char32_t DecodeUtf8(std::string_view text, std::size_t* pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::size_t i = *pos;
  const std::uint8_t lead = byte(i++);
  if (lead < 0x80) {
    *pos = i;
    return lead;
  }
  int extra;
  char32_t c;
  // The smallest character that needs this length. It catches overlong forms such as E0 80 80,
  // which decodes to 0 and is below 0x800.
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07, min = 0x10000;
  } else {
    *pos = i;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // In E2 82 41 the 41 is left unread, so the result is U+FFFD followed by 'A'.
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
      *pos = i;
      return kReplacement;
    }
    c = (c << 6) | (byte(i++) & 0x3F);
  }
  *pos = i;
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

std::string Utf8ToCp1252(std::string_view utf8, Unmapped unmapped) {
  std::string out;
  // Each character yields at most one byte, so the output never outgrows the input. The loop ends
  // because DecodeUtf8 moves pos by at least one byte.
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = DecodeUtf8(utf8, &pos);
    if (auto b = UnicodeToCp1252(c))
      out.push_back(static_cast<char>(*b));
    else if (unmapped == Unmapped::Replace)
      out.push_back('?');
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() * 2);
  for (char ch : cp1252) AppendUtf8(&out, Cp1252ToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace platform
