/*
 * Holds the rows of a list and one selected index, which follows its row as others are added or
 * removed. A bad index yields kErr, null or false and does not throw. Sorting and searching share
 * CompareTextNoCase, so they agree on which texts are equal.
 */
#include "platform/win/ListItems.h"

#include <cctype>
#include <cstring>

namespace platform {

// Compares byte by byte, and a text that begins another comes first: "Map" before "maps". The
// unsigned casts matter because toupper is undefined for negative values other than EOF.
int CompareTextNoCase(const std::string& a, const std::string& b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    int ca = std::toupper(static_cast<unsigned char>(a[i]));
    int cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int ListItems::Add(const std::string& text, std::intptr_t data) {
  std::size_t at = items_.size();
  if (sorted_) {
    at = 0;
    while (at < items_.size() && CompareTextNoCase(items_[at].Text, text) <= 0) ++at;
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{text, data});
  // With row 1 selected, a row added at 0 or 1 pushes it to 2.
  if (selected_ >= static_cast<int>(at)) ++selected_;
  return static_cast<int>(at);
}

// The caller's place is used even when the list is sorted.
int ListItems::Insert(int index, const std::string& text, std::intptr_t data) {
  if (index < -1 || index > Count()) return kErr;
  std::size_t at = index == -1 ? items_.size() : static_cast<std::size_t>(index);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{text, data});
  if (selected_ >= static_cast<int>(at)) ++selected_;
  return static_cast<int>(at);
}

int ListItems::Delete(int index) {
  if (index < 0 || index >= Count()) return kErr;
  items_.erase(items_.begin() + index);
  // Deleting the selected row leaves none selected; with row 5 selected, deleting row 2 makes it
  // 4.
  if (selected_ == index)
    selected_ = -1;
  else if (selected_ > index)
    --selected_;
  return Count();
}

void ListItems::Clear() {
  items_.clear();
  selected_ = -1;
}

// The pointer holds until the rows next change.
const std::string* ListItems::Text(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[static_cast<std::size_t>(index)].Text;
}

int ListItems::TextLength(int index) const {
  const std::string* t = Text(index);
  return t ? static_cast<int>(t->size()) : kErr;
}

// `out` needs TextLength + 1 bytes, as the NUL is copied too.
int ListItems::CopyText(int index, char* out) const {
  const std::string* t = Text(index);
  if (!t || !out) return kErr;
  std::memcpy(out, t->c_str(), t->size() + 1);
  return static_cast<int>(t->size());
}

bool ListItems::SetData(int index, std::intptr_t data) {
  if (index < 0 || index >= Count()) return false;
  items_[static_cast<std::size_t>(index)].Data = data;
  return true;
}

// Stored data may equal kErr, so check the index first where that matters.
std::intptr_t ListItems::Data(int index) const {
  if (index < 0 || index >= Count()) return kErr;
  return items_[static_cast<std::size_t>(index)].Data;
}

int ListItems::Select(int index) {
  if (index < -1 || index >= Count()) {
    selected_ = -1;
    return index == -1 ? -1 : kErr;
  }
  selected_ = index;
  return index;
}

int ListItems::Find(const std::string& prefix, int after, bool exact) const {
  int n = Count();
  if (n == 0) return kErr;
  // Looks after this row, wraps, and tries it last: with 3 rows and `after` 1 the order is 2, 0,
  // 1. An index out of range starts at row 0.
  int start = (after < -1 || after >= n) ? -1 : after;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const std::string& t = items_[static_cast<std::size_t>(i)].Text;
    if (exact) {
      if (CompareTextNoCase(t, prefix) == 0) return i;
    } else if (t.size() >= prefix.size() && CompareTextNoCase(t.substr(0, prefix.size()), prefix) == 0) {
      return i;
    }
  }
  return kErr;
}

}  // namespace platform
