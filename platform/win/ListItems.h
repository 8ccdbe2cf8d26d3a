#pragma once
// The items of a list box or a combo box's list, without the window: texts with pointer-sized item data,
// kept sorted (without regard to case) when the control sorts, and the one selected item.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ListItems {
 public:
  static constexpr int kErr = -1;

  explicit ListItems(bool sorted = false) : sorted_(sorted) {}

  bool Sorted() const { return sorted_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // Adds in sort order (after equal texts) or at the end; returns the index.
  int Add(const std::string& text, std::intptr_t data = 0);
  // At an index (-1 = the end), never sorted; kErr when the index is past the end.
  int Insert(int index, const std::string& text, std::intptr_t data = 0);
  // Returns the count left, or kErr.
  int Delete(int index);
  void Clear();

  const std::string* Text(int index) const;
  // The item's length, or its text copied with its NUL into out (which holds TextLength + 1); kErr
  // for no such item.
  int TextLength(int index) const;
  int CopyText(int index, char* out) const;
  bool SetData(int index, std::intptr_t data);
  std::intptr_t Data(int index) const;  // kErr for no such item

  int Selected() const { return selected_; }
  // -1 clears the selection; kErr (and nothing selected) for an index past the end.
  int Select(int index);

  // The first item after `after` (-1 = from the top), wrapping, whose text starts with `prefix`
  // (or equals it when exact), without regard to case; kErr when none.
  int Find(const std::string& prefix, int after = -1, bool exact = false) const;

 private:
  struct Item {
    std::string Text;
    std::intptr_t Data = 0;
  };
  bool sorted_;
  std::vector<Item> items_;
  int selected_ = -1;
};

// The list order: byte-wise after folding ASCII letters to upper case.
int CompareTextNoCase(const std::string& a, const std::string& b);

}  // namespace platform
