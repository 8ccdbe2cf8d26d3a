#pragma once
// The resource script: menus, dialog templates, bitmaps and icons, in a syntax close to the classic
// resource compiler's, read once at start-up.
//
//   #include "bitmaps.rc"
//   #define IDC_NAME 162
//   MOSSGROVE MENU
//   BEGIN
//     POPUP "&Game"
//     BEGIN
//       MENUITEM "Set Save &File", 174
//       MENUITEM SEPARATOR
//       MENUITEM "Take &Back", 251, GRAYED
//     END
//   END
//   710 DIALOG 0, 0, 160, 62
//   STYLE DS_MODALFRAME | WS_POPUP
//   FONT 8, "MS Sans Serif"
//   BEGIN
//     LTEXT "Enter Opponent's Name:", IDC_STATIC, 8, 8, 140, 8
//     EDITTEXT IDC_NAME, 8, 20, 144, 12, ES_AUTOHSCROLL
//     DEFPUSHBUTTON "OK", IDOK, 24, 40, 50, 14
//     CONTROL "", 117, "STATIC", SS_BITMAP, 0, 0, 10, 10
//   END
//   OUTLINE15 BITMAP "outline15.bmp"
//
// Names are numbers or words (words match without regard to case). Numbers are decimal or 0x hex,
// and style expressions combine names and numbers with '|' and NOT. Strings take "" for a quote and the
// escapes \n \t \\ \". Comments are // and /* */.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/Types.h"

namespace platform {

// A resource name: a number (710) or a word ("StartupOptions"), the word kept as written.
struct ResourceId {
  bool IsNumber = false;
  int Number = 0;
  std::string Name;

  static ResourceId Of(int n) { return ResourceId{true, n, {}}; }
  static ResourceId Of(std::string s) { return ResourceId{false, 0, std::move(s)}; }
  std::string ToString() const;
};
// Numbers before words; words compared without regard to case.
bool operator<(const ResourceId& a, const ResourceId& b);

struct MenuItemTemplate {
  std::string Text;  // with its '&' mnemonic and an optional "\t" part
  UINT Id = 0;
  bool Separator = false;
  bool Checked = false;
  bool Grayed = false;
  bool Inactive = false;  // disabled, drawn normally
  std::vector<MenuItemTemplate> Items;  // a popup when not empty or IsPopup
  bool IsPopup = false;
};

struct MenuTemplate {
  std::vector<MenuItemTemplate> Items;  // the bar: usually popups
};

enum class ControlClass { Button, Static, Edit, ListBox, ComboBox, ScrollBar };
const char* ControlClassName(ControlClass c);

struct ControlTemplate {
  ControlClass Class = ControlClass::Static;
  std::string Text;  // for a bitmap or icon static: the resource's name
  int Id = -1;
  int X = 0, Y = 0, Cx = 0, Cy = 0;  // dialog units
  DWORD Style = 0;  // WS_CHILD | WS_VISIBLE and the class's styles
  DWORD ExStyle = 0;
  int Line = 0;  // where the script defines it, for messages
};

struct DialogTemplate {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Cx = 0, Cy = 0;  // dialog units
  bool HasCaption = false;
  std::string Caption;
  bool HasFont = false;  // without one the dialog uses the system font
  int PointSize = 0;
  std::string FaceName;
  std::vector<ControlTemplate> Controls;
};

struct ResourceFile {
  std::filesystem::path Path;  // resolved against the folder of the script that names it
  int Line = 0;
};

struct ResourceScript {
  std::map<ResourceId, MenuTemplate> Menus;
  std::map<ResourceId, DialogTemplate> Dialogs;
  std::map<ResourceId, ResourceFile> Bitmaps;
  std::map<ResourceId, ResourceFile> Icons;

  const MenuTemplate* FindMenu(const ResourceId& id) const;
  const DialogTemplate* FindDialog(const ResourceId& id) const;
  const ResourceFile* FindBitmap(const ResourceId& id) const;
  const ResourceFile* FindIcon(const ResourceId& id) const;
};

// What stopped a script: the file, the line (1-based) and the reason.
struct ScriptError {
  std::string File;
  int Line = 0;
  std::string Reason;
  std::string ToString() const;  // "file:line: reason"
};

// Reads an included file's text; nullopt when it cannot be read.
using ScriptReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// Parses a script held in memory; `file` names it in messages and its folder anchors relative names.
// Included scripts are read through `reader`. Returns false and fills `error` on the first fault.
bool ParseResourceScript(const std::string& text, const std::filesystem::path& file, const ScriptReader& reader,
                         ResourceScript* out, ScriptError* error);

// Reads and parses a script from disk, with its includes.
bool LoadResourceScript(const std::filesystem::path& file, ResourceScript* out, ScriptError* error);

// The script the program runs with: installed once at start-up, read by menus, dialogs and bitmaps.
void InstallResourceScript(ResourceScript script);
const ResourceScript& Resources();

}  // namespace platform
