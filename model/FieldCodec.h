#pragma once
// The little-endian codec of every record the game writes into a file or a message. A record type R
// describes itself once, as a table of its fields (name, offset in the file, member), in a specialisation
// of Layout<R>; one small engine reads and writes any record, any array of records and any nested record
// from those tables. Members are integers, char arrays, arrays of them, or records with a Layout of their
// own; the file width of an integer is the width of its member. Bytes of a layout that no field covers
// (reserved words) are written as 0 and ignored on reading. No record is ever copied as raw memory.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

template <class R>
struct Layout;  // specialised next to each record: static constexpr Size and Fields

template <class R>
struct FieldDef {
  const char* Name;
  std::size_t Offset;  // in the file
  std::size_t Size;    // in the file
  void (*Read)(R&, const std::uint8_t*);
  void (*Write)(const R&, std::uint8_t*);
  // Both copies of a game hold the same value (the two-copy check compares it); a field one copy keeps
  // for itself (what its player has seen, what it worked out for its own moves) is local.
  bool Shared = true;
};

enum FieldScope { FieldShared, FieldLocal };

template <class T, class = void>
struct Codec;

template <class T>
concept HasLayout = requires { Layout<T>::Size; Layout<T>::Fields; };

// Integers (and char) of 1, 2 or 4 bytes.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T>>> {
  static constexpr std::size_t Size = sizeof(T);
  static_assert(Size == 1 || Size == 2 || Size == 4, "fields are 8, 16 or 32 bits wide");
  // A bool goes through the loop, which makes any non-zero byte true.
  static constexpr bool Packed = std::endian::native == std::endian::little && !std::is_same_v<T, bool>;
  static void Read(T& v, const std::uint8_t* p) {
    if constexpr (Packed) {
      std::memcpy(&v, p, Size);  // the file's byte order is the machine's
    } else {
      std::uint32_t u = 0;
      for (std::size_t i = 0; i < Size; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
      v = static_cast<T>(static_cast<std::make_unsigned_t<T>>(u));
    }
  }
  static void Write(const T& v, std::uint8_t* p) {
    if constexpr (Packed) {
      std::memcpy(p, &v, Size);
    } else {
      auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(v));
      for (std::size_t i = 0; i < Size; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
  }
};

// Arrays of anything the codec knows, laid out one after another.
template <class T, std::size_t N>
struct Codec<T[N]> {
  static constexpr std::size_t Size = N * Codec<T>::Size;
  // Integers lie packed in memory as in the file: on a little-endian machine the array is one copy.
  static constexpr bool Packed = [] {
    if constexpr (std::is_integral_v<T>)
      return Codec<T>::Packed;
    else
      return false;
  }();
  // A short array of records (a hex's neighbours) is read element by element with no loop.
  static constexpr bool Unrolled = N <= 8;
  static void Read(T (&v)[N], const std::uint8_t* p) {
    if constexpr (Packed)
      std::memcpy(v, p, Size);
    else if constexpr (Unrolled)
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (Codec<T>::Read(v[I], p + I * Codec<T>::Size), ...);
      }(std::make_index_sequence<N>{});
    else
      for (std::size_t i = 0; i < N; ++i) Codec<T>::Read(v[i], p + i * Codec<T>::Size);
  }
  static void Write(const T (&v)[N], std::uint8_t* p) {
    if constexpr (Packed)
      std::memcpy(p, v, Size);
    else if constexpr (Unrolled)
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (Codec<T>::Write(v[I], p + I * Codec<T>::Size), ...);
      }(std::make_index_sequence<N>{});
    else
      for (std::size_t i = 0; i < N; ++i) Codec<T>::Write(v[i], p + i * Codec<T>::Size);
  }
};

// Records with a field table.
template <class R>
struct Codec<R, std::enable_if_t<HasLayout<R>>> {
  static constexpr std::size_t Size = Layout<R>::Size;
  // The table is a constant: each field's function is called as itself, so the compiler inlines it.
  static void Read(R& r, const std::uint8_t* p) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((Layout<R>::Fields[I].Read)(r, p + Layout<R>::Fields[I].Offset), ...);
    }(std::make_index_sequence<std::size(Layout<R>::Fields)>{});
  }
  static void Write(const R& r, std::uint8_t* p) {
    std::memset(p, 0, Size);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((Layout<R>::Fields[I].Write)(r, p + Layout<R>::Fields[I].Offset), ...);
    }(std::make_index_sequence<std::size(Layout<R>::Fields)>{});
  }
};

namespace fieldcodec {
template <class>
struct MemberOf;
template <class R, class M>
struct MemberOf<M R::*> {
  using Record = R;
  using Type = M;
};
}  // namespace fieldcodec

// One line of a field table: Field<&TUnitRec::Steps>("Steps", 34).
template <auto Member>
constexpr auto Field(const char* name, std::size_t offset) {
  using R = typename fieldcodec::MemberOf<decltype(Member)>::Record;
  using M = typename fieldcodec::MemberOf<decltype(Member)>::Type;
  return FieldDef<R>{name, offset, Codec<M>::Size, [](R& r, const std::uint8_t* p) { Codec<M>::Read(r.*Member, p); },
                     [](const R& r, std::uint8_t* p) { Codec<M>::Write(r.*Member, p); }};
}

// A field only the copy that holds it knows: Field<&TUnitRec::Revealed>("Revealed", 52, FieldLocal).
template <auto Member>
constexpr auto Field(const char* name, std::size_t offset, FieldScope scope) {
  auto f = Field<Member>(name, offset);
  f.Shared = scope == FieldShared;
  return f;
}

// The file size of anything the codec knows.
template <class T>
constexpr std::size_t FileSize() {
  return Codec<T>::Size;
}

// Reads or writes exactly FileSize<T>() bytes.
template <class T>
void DecodeFrom(T& v, const std::uint8_t* p) {
  Codec<T>::Read(v, p);
}
template <class T>
void EncodeTo(const T& v, std::uint8_t* p) {
  Codec<T>::Write(v, p);
}

// A sound table: fields in order, none overlapping, all inside the record.
template <class R>
constexpr bool LayoutIsSound() {
  std::size_t end = 0;
  for (const auto& f : Layout<R>::Fields) {
    if (f.Offset < end) return false;
    end = f.Offset + f.Size;
  }
  return end <= Layout<R>::Size;
}
