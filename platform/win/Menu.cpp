/*
 * Keeps every menu in one process-wide map from handle to item list and implements the classic
 * menu calls on top of it. Each call looks its handle up afresh; calls that name an item go
 * through Locate, and calls that add or replace one build it with MakeEntry first. A popup is a
 * map entry of its own that its parent's item refers to by handle, which is why destroying a menu
 * walks down through its items. Nothing here locks the table or redraws a window.
 */
#include "platform/win/Menu.h"

#include <cctype>
#include <cstring>
#include <map>

#include "platform/win/ResourceScript.h"

namespace {

// Popup is set only together with MF_POPUP, and Id stays 0 for popups and separators, so State has
// to be tested before either is used.
struct Entry {
  std::string Text;
  UINT Id = 0;
  UINT State = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
  HMENU Popup = 0;
};

struct MenuData {
  bool Popup = false;
  std::vector<Entry> Items;
};

struct MenuTable {
  std::map<HMENU, MenuData> Menus;
  // The counter only goes up, so the handle of a destroyed menu is not soon given to a new one and
  // a stale handle fails in Find.
  HMENU Next = 0x00100001;  // apart from window handles, so a mix-up finds nothing
};

// A local static is built on first use, so menus can be made even from another file's static
// initializers.
MenuTable& Table() {
  static MenuTable t;
  return t;
}

// The pointer stays good while other menus are added, because map nodes do not move; it dies when
// this menu is erased.
MenuData* Find(HMENU m) {
  auto& t = Table().Menus;
  auto it = t.find(m);
  return it == t.end() ? nullptr : &it->second;
}

HMENU Make(bool popup) {
  auto& t = Table();
  HMENU h = t.Next++;
  t.Menus[h].Popup = popup;
  return h;
}

// A null Menu means nothing was found. Index holds only until that menu's items next change.
struct Place {
  MenuData* Menu = nullptr;
  std::size_t Index = 0;
};

// The item a position names: by index in this menu, or by command id here and in the popups below.
Place Locate(HMENU menu, UINT position, UINT flags, int depth = 0) {
  MenuData* m = Find(menu);
  // The depth limit ends the search when popups contain each other in a ring; AppendMenu refuses
  // only a menu put directly into itself.
  if (!m || depth > 32) return {};
  if (flags & MF_BYPOSITION) {
    if (position < m->Items.size()) return {m, position};
    return {};
  }
  // This menu's own commands are tried before any popup, so when an id occurs twice the shallower
  // one here wins, and within one menu the first.
  for (std::size_t i = 0; i < m->Items.size(); ++i) {
    const Entry& e = m->Items[i];
    if (!(e.State & (MF_POPUP | MF_SEPARATOR)) && e.Id == position) return {m, i};
  }
  for (const Entry& e : m->Items)
    if (e.State & MF_POPUP) {
      Place p = Locate(e.Popup, position, flags, depth + 1);
      if (p.Menu) return p;
    }
  return {};
}

// Fills e from the caller's flags, dropping bits that are not item state. False means the popup
// handle names no menu; e is then half filled and must not be stored.
bool MakeEntry(UINT flags, std::uintptr_t idOrPopup, const char* text, Entry* e) {
  e->State = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
  if (flags & MF_SEPARATOR) {
    // A separator loses its text, id and other state bits, whatever the caller passed.
    e->State = MF_SEPARATOR;
    return true;
  }
  e->Text = text ? text : "";
  if (flags & MF_POPUP) {
    HMENU p = static_cast<HMENU>(idOrPopup);
    if (!Find(p)) return false;
    e->Popup = p;
  } else {
    e->Id = static_cast<UINT>(idOrPopup);
  }
  return true;
}

// Recreates a template level by level. The popup has to exist before it is appended, because
// MakeEntry rejects a handle that Find does not know.
void Build(HMENU into, const std::vector<platform::MenuItemTemplate>& items) {
  for (const auto& t : items) {
    UINT state = (t.Checked ? MF_CHECKED : 0) | (t.Grayed ? MF_GRAYED : 0) | (t.Inactive ? MF_DISABLED : 0);
    if (t.Separator) {
      AppendMenu(into, MF_SEPARATOR, 0, nullptr);
    } else if (t.IsPopup) {
      HMENU sub = CreatePopupMenu();
      Build(sub, t.Items);
      AppendMenu(into, MF_POPUP | state, sub, t.Text.c_str());
    } else {
      AppendMenu(into, MF_STRING | state, t.Id, t.Text.c_str());
    }
  }
}

HMENU LoadFrom(const platform::ResourceId& id) {
  const platform::MenuTemplate* t = platform::Resources().FindMenu(id);
  if (!t) return 0;
  HMENU bar = CreateMenu();
  Build(bar, t->Items);
  return bar;
}

}  // namespace

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }

BOOL DestroyMenu(HMENU menu) {
  MenuData* m = Find(menu);
  if (!m) return FALSE;
  // The items are moved out and the menu is erased before its popups are destroyed. The recursion
  // therefore never uses the erased node, and a ring of popups ends when it comes back to a handle
  // already gone.
  std::vector<Entry> items = std::move(m->Items);
  Table().Menus.erase(menu);
  for (const Entry& e : items)
    if (e.State & MF_POPUP) DestroyMenu(e.Popup);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Find(menu) ? TRUE : FALSE; }

HMENU LoadMenu(const char* name) { return name ? LoadFrom(platform::ResourceId::Of(std::string(name))) : 0; }
HMENU LoadMenu(int number) { return LoadFrom(platform::ResourceId::Of(number)); }

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrPopup, const char* text) {
  MenuData* m = Find(menu);
  Entry e;
  // The last test keeps a menu from becoming its own popup; for other items e.Popup is 0 and the
  // test is passed.
  if (!m || !MakeEntry(flags, idOrPopup, text, &e) || (e.Popup == menu && e.Popup)) return FALSE;
  m->Items.push_back(std::move(e));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrPopup, const char* text) {
  Entry e;
  if (!Find(menu) || !MakeEntry(flags, idOrPopup, text, &e) || (e.Popup == menu && e.Popup)) return FALSE;
  // An id may be found in a popup below, and the new item then goes into that popup, not into
  // `menu` itself.
  Place p = Locate(menu, position, flags & MF_BYPOSITION);
  if (!p.Menu) {
    // Past the end by position appends; an id that is not there fails.
    if (!(flags & MF_BYPOSITION)) return FALSE;
    Find(menu)->Items.push_back(std::move(e));
    return TRUE;
  }
  p.Menu->Items.insert(p.Menu->Items.begin() + static_cast<std::ptrdiff_t>(p.Index), std::move(e));
  return TRUE;
}

// The popup of a removed item stays in the table and still counts in LiveMenuCount until someone
// destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Place p = Locate(menu, position, flags & MF_BYPOSITION);
  if (!p.Menu) return FALSE;
  p.Menu->Items.erase(p.Menu->Items.begin() + static_cast<std::ptrdiff_t>(p.Index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Place p = Locate(menu, position, flags & MF_BYPOSITION);
  if (!p.Menu) return FALSE;
  // The handle is read before the erase, since the entry that holds it is gone afterwards.
  HMENU popup = (p.Menu->Items[p.Index].State & MF_POPUP) ? p.Menu->Items[p.Index].Popup : 0;
  p.Menu->Items.erase(p.Menu->Items.begin() + static_cast<std::ptrdiff_t>(p.Index));
  if (popup) DestroyMenu(popup);
  return TRUE;
}

// Replaces the whole entry, so state bits missing from flags are lost. A caller that wants to keep
// a check mark or graying must read the state first and pass it back in.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrPopup, const char* text) {
  Place p = Locate(menu, position, flags & MF_BYPOSITION);
  Entry e;
  if (!p.Menu || !MakeEntry(flags, idOrPopup, text, &e)) return FALSE;
  p.Menu->Items[p.Index] = std::move(e);
  return TRUE;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Place p = Locate(menu, item, flags & MF_BYPOSITION);
  if (!p.Menu) return kMenuFailed;
  UINT& state = p.Menu->Items[p.Index].State;
  UINT old = state & MF_CHECKED;
  // Only the check bit changes. State 0x0009 with MF_UNCHECKED becomes 0x0001, and 0x0008 is
  // returned.
  state = (state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Place p = Locate(menu, item, flags & MF_BYPOSITION);
  if (!p.Menu) return kMenuFailed;
  UINT& state = p.Menu->Items[p.Index].State;
  UINT old = state & (MF_GRAYED | MF_DISABLED);
  // MF_ENABLED is 0, so passing it clears both bits; a returned 0 means the item was enabled
  // before.
  state = (state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Place p = Locate(menu, item, flags & MF_BYPOSITION);
  if (!p.Menu) return kMenuFailed;
  return p.Menu->Items[p.Index].State;
}

int GetMenuItemCount(HMENU menu) {
  MenuData* m = Find(menu);
  return m ? static_cast<int>(m->Items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuData* m = Find(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->Items.size()) return kMenuFailed;
  const Entry& e = m->Items[static_cast<std::size_t>(position)];
  if (e.State & MF_POPUP) return kMenuFailed;
  return e.Id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuData* m = Find(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->Items.size()) return 0;
  const Entry& e = m->Items[static_cast<std::size_t>(position)];
  return (e.State & MF_POPUP) ? e.Popup : 0;
}

// With a buffer the result is the count copied, without one the full length. "&File" into 5 bytes
// gives "&Fil" and 4; with a null buffer it gives 5.
int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags) {
  Place p = Locate(menu, item, flags & MF_BYPOSITION);
  if (!p.Menu) return 0;
  const std::string& text = p.Menu->Items[p.Index].Text;
  if (buf && size > 0) {
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
    return static_cast<int>(n);
  }
  return static_cast<int>(text.size());
}

namespace platform {

// The items are copies, so a caller can go on looping over them while handlers change or destroy
// the menu.
std::vector<MenuItemView> MenuItems(HMENU menu) {
  std::vector<MenuItemView> out;
  MenuData* m = Find(menu);
  if (!m) return out;
  for (const Entry& e : m->Items) out.push_back(MenuItemView{e.Text, e.Id, e.State, e.Popup});
  return out;
}

bool IsPopupMenu(HMENU menu) {
  MenuData* m = Find(menu);
  return m && m->Popup;
}

char MenuMnemonic(const std::string& text) {
  // Written as i + 1 so that an empty text does not wrap the unsigned size; it also leaves out a
  // lone '&' at the end. "Save && E&xit" skips the pair and gives 'X'.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    if (text[i + 1] == '\t') return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// "Save &As\tF12" gives "Save As", underline 5 and accel "F12".
std::string MenuDisplayText(const std::string& text, int* underline, std::string* accel) {
  std::string out;
  int mark = -1;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\t') break;
    if (c == '&' && i + 1 < text.size()) {
      if (text[i + 1] == '&') {
        out.push_back('&');
        ++i;
        continue;
      }
      // The '&' itself is not copied, so the current length is the index its letter will get. Only
      // the first mark counts; later single ones just vanish.
      if (mark < 0 && text[i + 1] != '\t') mark = static_cast<int>(out.size());
      continue;
    }
    if (c == '&') continue;  // a lone '&' at the end
    out.push_back(c);
  }
  // The loop stopped either on the tab or at the end of the text, so i tells whether there is an
  // accelerator part.
  if (accel) *accel = i < text.size() ? text.substr(i + 1) : std::string();
  if (underline) *underline = mark;
  return out;
}

int LiveMenuCount() { return static_cast<int>(Table().Menus.size()); }

}  // namespace platform
