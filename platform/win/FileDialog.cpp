/*
 * Lets the user pick a path and writes it into the caller's TData. The constructor builds the
 * controls, SetupWindow chooses the first folder, and GoTo stores a folder in Folder and has Fill
 * list it with the patterns in force. CmOk hands the typed text to ResolveTypedName, whose answer
 * either moves to a folder, sets a pattern, asks, reports an error or ends in Accept. Data is a
 * reference, so the caller's TData must outlive the dialog. The last folder chosen is shared by
 * the open and save dialogs.
 */
#include "platform/win/FileDialog.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/ControlText.h"
#include "platform/win/Edit.h"
#include "platform/win/ListBox.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Static.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNameId = 1152;
constexpr int kFilesId = 1120;
constexpr int kFoldersId = 1121;
constexpr int kTypesId = 1136;
constexpr int kFolderLabelId = 1088;
constexpr int kDefaultMaxPath = 260;

// A local static is built on the first call, so this can be used before the file's other statics
// would be ready. It stays empty until Accept or SetFileDialogFolder writes it.
std::string& LastFolder() {
  static std::string folder;
  return folder;
}

platform::DialogTemplate Shape(const char* title, bool saving) {
  platform::DialogTemplate t;
  t.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.HasCaption = true;
  t.Caption = title && *title ? title : (saving ? "Save As" : "Open");
  t.HasFont = true;
  t.FaceName = "MS Sans Serif";
  t.PointSize = 8;
  return t;
}

// A long folder shown by its end, so the part that tells folders apart stays in view.
std::string FitPath(const std::string& path, HFONT font, int width) {
  // A memory DC is enough to measure text; the old font goes back in before the DC is deleted.
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  std::string shown = path;
  if (platform::TextWidth(dc, shown) > width) {
    // Drops characters from the front until the rest fits together with the dots. At 6 pixels a
    // character and a width of 60, "C:/data/levels/one" becomes "...els/one", ten characters. If
    // nothing fits, the dots alone remain.
    std::string tail = path;
    while (!tail.empty() && platform::TextWidth(dc, "..." + tail) > width) tail.erase(0, 1);
    shown = "..." + tail;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return shown;
}

}  // namespace

namespace platform {
void SetFileDialogFolder(const std::string& folder) { LastFolder() = folder; }
const std::string& FileDialogFolder() { return LastFolder(); }
}  // namespace platform

// MaxPath is declared before Buffer, so it already has its value when Buffer is sized by it. A
// maxPath of 0 or less gives 260.
TOpenSaveDialog::TData::TData(DWORD flags, const char* filter, char*, const char* initialDir, const char* defExt,
                              int maxPath, int filterIndex)
    : Flags(flags),
      FileName(nullptr),
      MaxPath(maxPath > 0 ? maxPath : kDefaultMaxPath),
      Filter(filter ? filter : ""),
      FilterIndex(filterIndex),
      InitialDir(initialDir ? initialDir : ""),
      DefExt(defExt ? defExt : ""),
      Buffer(static_cast<std::size_t>(MaxPath), 0) {
  FileName = Buffer.data();
}

// FileName must point into the object's own Buffer; a memberwise copy would leave it pointing into
// the other object's.
TOpenSaveDialog::TData::TData(const TData& o)
    : Flags(o.Flags), FileName(nullptr), MaxPath(o.MaxPath), Filter(o.Filter), FilterIndex(o.FilterIndex),
      InitialDir(o.InitialDir), DefExt(o.DefExt), Error(o.Error), Buffer(o.Buffer) {
  FileName = Buffer.data();
}

TOpenSaveDialog::TData& TOpenSaveDialog::TData::operator=(const TData& o) {
  if (this == &o) return *this;
  Flags = o.Flags;
  MaxPath = o.MaxPath;
  Filter = o.Filter;
  FilterIndex = o.FilterIndex;
  InitialDir = o.InitialDir;
  DefExt = o.DefExt;
  Error = o.Error;
  Buffer = o.Buffer;
  // Assigning the vector may move its storage, so the pointer is taken afresh.
  FileName = Buffer.data();
  return *this;
}

// Positions are pixels within the 420 by 236 client area. Styles are changed here because the
// controls' windows are made later, from Attr.
TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, const char* title, bool saving)
    : TDialog(parent, Shape(title, saving)), Data(data), Saving(saving) {
  CenterOnOwner = true;
  PixelClient = SIZE{420, 236};
  Filters = platform::ParseFileFilter(Data.Filter);
  new TStatic(this, -1, "File &name:", 10, 8, 170, 14);
  NameEdit = new TEdit(this, kNameId, "", 10, 24, 170, 21, static_cast<UINT>(Data.MaxPath));
  NameEdit->Attr.Style |= WS_GROUP;
  FileList = new TListBox(this, kFilesId, 10, 50, 170, 130);
  new TStatic(this, -1, "&Folders:", 190, 8, 150, 14);
  FolderLabel = new TStatic(this, kFolderLabelId, "", 190, 26, 150, 16);
  // Without this an "&" in a folder name would be taken as a shortcut mark and not shown.
  FolderLabel->Attr.Style |= SS_NOPREFIX;
  FolderList = new TListBox(this, kFoldersId, 190, 50, 150, 130);
  FolderList->Attr.Style &= ~LBS_SORT;  // ".." stays first
  auto* typeLabel = new TStatic(this, -1, "List files of &type:", 10, 186, 170, 14);
  typeLabel->Attr.Style |= WS_GROUP;
  TypeCombo = new TComboBox(this, kTypesId, 10, 202, 170, 100, CBS_DROPDOWNLIST);
  TypeCombo->Attr.Style |= WS_GROUP;
  auto* ok = new TButton(this, IDOK, "OK", 350, 24, 60, 23, true);
  ok->Attr.Style |= WS_GROUP;
  new TButton(this, IDCANCEL, "Cancel", 350, 53, 60, 23);
}

TFileOpenDialog::TFileOpenDialog(TWindow* parent, TData& data, TResId, const char* title)
    : TOpenSaveDialog(parent, data, title, false) {}

TFileSaveDialog::TFileSaveDialog(TWindow* parent, TData& data, TResId, const char* title)
    : TOpenSaveDialog(parent, data, title, true) {}

// A typed pattern wins over the chosen type. With no selection (-1) or an index past the end the
// first filter is used, so Filters needs at least one entry, and callers that take front() need a
// pattern in it.
std::vector<std::string> TOpenSaveDialog::Patterns() const {
  if (!CustomPattern.empty()) return {CustomPattern};
  int i = TypeCombo ? TypeCombo->GetSelIndex() : 0;
  if (i < 0 || i >= static_cast<int>(Filters.size())) i = 0;
  return Filters[static_cast<std::size_t>(i)].Patterns;
}

// The combo is filled and its type selected before GoTo, because Fill asks Patterns, which reads
// the combo's selection.
void TOpenSaveDialog::SetupWindow() {
  TDialog::SetupWindow();
  for (const auto& f : Filters) TypeCombo->AddString(f.Description.c_str());
  // From 1-based to 0-based: with three filters, 3 selects index 2, while 0 or 4 selects the
  // first.
  int index = Data.FilterIndex > 0 ? Data.FilterIndex - 1 : 0;
  if (index >= static_cast<int>(Filters.size())) index = 0;
  TypeCombo->SetSelIndex(index);
  // Where to start: the data's folder, the folder of the name it holds, the last one used, the working folder.
  std::string name = Data.FileName ? std::string(Data.FileName) : std::string();
  // Forward slashes let std::filesystem split the name even where a backslash is no separator.
  for (char& c : name)
    if (c == '\\') c = '/';
  std::error_code ec;
  std::string start = Data.InitialDir;
  fs::path given(name);
  // "saves/one.sav" starts in "saves" with "one.sav" in the name field, provided that folder
  // exists. Otherwise, or when InitialDir is set, the name keeps its folder part.
  if (start.empty() && given.has_parent_path() && fs::is_directory(given.parent_path(), ec)) {
    start = given.parent_path().string();
    name = given.filename().string();
  }
  if (start.empty()) start = LastFolder();
  // The error_code overloads report a missing or unreadable folder without throwing, and the
  // working folder takes its place.
  if (start.empty() || !fs::is_directory(start, ec)) start = fs::current_path(ec).string();
  GoTo(start);
  // The vector Patterns returns lives until the end of the statement, so the pointer holds during
  // SetText.
  NameEdit->SetText(name.empty() ? Patterns().front().c_str() : name.c_str());
  NameEdit->SetSelection(0, 0xFFFFFFFFu);
  NameEdit->SetFocus();
}

// Folder is kept absolute, without "." or ".." parts and without a closing slash: "/a/b/../c/"
// becomes "/a/c". The root "/" keeps its slash. The path is normalised as text, so symbolic links
// are not followed.
void TOpenSaveDialog::GoTo(const std::string& folder) {
  std::error_code ec;
  fs::path abs = fs::absolute(folder, ec).lexically_normal();
  std::string s = abs.string();
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  Folder = s;
  Fill();
}

// Must run after a change of Folder or of the pattern, as neither list follows by itself.
void TOpenSaveDialog::Fill() {
  platform::FolderListing l = platform::ListFolder(Folder, Patterns());
  FileList->ClearList();
  for (const auto& f : l.Files) FileList->AddString(f.c_str());
  FolderList->ClearList();
  // The brackets are taken off again in EvCommand, so both places must agree on them.
  for (const auto& f : l.Folders) FolderList->AddString(f == ".." ? "[..]" : ("[" + f + "]").c_str());
  // 150 is the label's width from the constructor; change them together.
  FolderLabel->SetText(FitPath(Folder, GetDialogFont(), 150).c_str());
}

// Returns false and leaves the dialog open when the path and its NUL do not fit: with a MaxPath of
// 260, 259 characters pass and 260 are refused. The check also keeps the copy below inside the
// buffer.
bool TOpenSaveDialog::Accept(const std::string& path) {
  if (static_cast<int>(path.size()) + 1 > Data.MaxPath) {
    ::MessageBox(HWindow, "The path is too long.\nChoose a file in a shorter folder.", Title.c_str(),
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  std::memcpy(Data.FileName, path.c_str(), path.size() + 1);
  int typeIndex = TypeCombo->GetSelIndex();
  // Back to the 1-based count that SetupWindow reads, so reusing the data reopens on the same
  // type.
  Data.FilterIndex = typeIndex >= 0 ? typeIndex + 1 : 1;
  if (!(Data.Flags & OFN_NOCHANGEDIR)) LastFolder() = fs::path(path).parent_path().string();
  EndDialog(IDOK);
  return true;
}

void TOpenSaveDialog::CmOk() {
  // Enter on the folder list opens the folder.
  if (::GetFocus() == FolderList->HWindow && FolderList->GetSelIndex() >= 0) {
    // Sent as a double click so that both ways of opening a folder share one path. With no row
    // selected, Enter acts on the typed name.
    EvCommand(kFoldersId, FolderList->HWindow, LBN_DBLCLK);
    return;
  }
  std::string typed = NameEdit->GetText();
  platform::TypedOutcome r = platform::ResolveTypedName(Folder, typed, Data.DefExt, Data.Flags, Saving);
  switch (r.Kind) {
    case platform::TypedResult::File: Accept(r.Path.string()); return;
    case platform::TypedResult::Folder:
      GoTo(r.Path.string());
      NameEdit->SetText(Patterns().front().c_str());
      NameEdit->SetSelection(0, 0xFFFFFFFFu);
      return;
    case platform::TypedResult::Filter:
      // Set before GoTo, since Fill lists by what Patterns returns. It stays in force in other
      // folders until a file type is picked.
      CustomPattern = r.Pattern;
      GoTo(r.Path.string());
      NameEdit->SetText(r.Pattern.c_str());
      NameEdit->SetSelection(0, 0xFFFFFFFFu);
      return;
    case platform::TypedResult::AskOverwrite: {
      std::string q = r.Path.filename().string() + " already exists.\nDo you want to replace it?";
      // Answering No leaves the dialog open with the typed name untouched.
      if (::MessageBox(HWindow, q.c_str(), Title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) Accept(r.Path.string());
      return;
    }
    case platform::TypedResult::Error:
      ::MessageBox(HWindow, r.Message.c_str(), Title.c_str(), MB_OK | MB_ICONEXCLAMATION);
      NameEdit->SetFocus();
      return;
  }
}

LRESULT TOpenSaveDialog::EvCommand(UINT id, HWND ctl, UINT notifyCode) {
  switch (id) {
    case kFilesId:
      if (notifyCode == LBN_SELCHANGE || notifyCode == LBN_DBLCLK) {
        char buf[512];
        int i = FileList->GetSelIndex();
        // The strict comparison leaves room for the NUL: 511 characters fit, and a longer row
        // leaves the name field as it was.
        if (i >= 0 && FileList->GetStringLen(i) < static_cast<int>(sizeof buf)) {
          FileList->GetString(buf, i);
          NameEdit->SetText(buf);
        }
        // CmOk reads the name field, so the row's text has to be there first.
        if (notifyCode == LBN_DBLCLK) CmOk();
      }
      return 0;
    case kFoldersId:
      if (notifyCode == LBN_DBLCLK) {
        int i = FolderList->GetSelIndex();
        if (i < 0 || FolderList->GetStringLen(i) > 1000) return 0;
        std::vector<char> buf(static_cast<std::size_t>(FolderList->GetStringLen(i)) + 1);
        FolderList->GetString(buf.data(), i);
        std::string name(buf.data());
        // "[maps]" has 6 characters, and 4 of them from position 1 give "maps"; "[..]" gives "..".
        if (name.size() >= 2) name = name.substr(1, name.size() - 2);  // without the brackets
        GoTo(name == ".." ? fs::path(Folder).parent_path().string() : (fs::path(Folder) / name).string());
      }
      return 0;
    case kTypesId:
      if (notifyCode == CBN_SELCHANGE) {
        // Patterns would otherwise go on returning the typed pattern and the new type would have
        // no effect.
        CustomPattern.clear();
        Fill();
        std::string typed = NameEdit->GetText();
        // A plain file name survives the change of type; an empty field or a wildcard is replaced.
        if (typed.empty() || typed.find_first_of("*?") != std::string::npos) NameEdit->SetText(Patterns().front().c_str());
      }
      return 0;
    default: return TDialog::EvCommand(id, ctl, notifyCode);
  }
}
