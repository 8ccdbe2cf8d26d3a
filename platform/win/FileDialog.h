#pragma once
// The open and save dialogs in our own style: a name field with the folder's matching files, the
// folders to move between, and the file types of the filter. What a typed name means is decided by
// FileChooser.h; the chosen path goes back into the data's FileName.
//
// Without OFN_NOCHANGEDIR the dialogs remember the chosen folder for next time, but the program's
// working folder never changes: the game creates its move and INI files there.

#include <string>
#include <vector>

#include "platform/win/Dialog.h"
#include "platform/win/FileChooser.h"

class TListBox;
class TComboBox;
class TEdit;
class TStatic;

class TOpenSaveDialog : public TDialog {
 public:
  class TData {
   public:
    explicit TData(DWORD flags = 0, const char* filter = nullptr, char* customFilter = nullptr,
                   const char* initialDir = nullptr, const char* defExt = nullptr, int maxPath = 0,
                   int filterIndex = 0);
    TData(const TData& other);
    TData& operator=(const TData& other);

    DWORD Flags;
    char* FileName;  // in: the name to start with; out: the full path chosen (MaxPath with its NUL)
    int MaxPath;
    std::string Filter;  // "description|pattern|..."
    int FilterIndex;     // 1-based, as the classic dialog counts; 0: the first
    std::string InitialDir;
    std::string DefExt;
    DWORD Error = 0;

   private:
    std::vector<char> Buffer;
  };

  TOpenSaveDialog(TWindow* parent, TData& data, const char* title, bool saving);

  void SetupWindow() override;
  void CmOk() override;
  LRESULT EvCommand(UINT id, HWND ctl, UINT notifyCode) override;

  // The folder shown now.
  const std::string& CurrentFolder() const { return Folder; }

 protected:
  void Fill();
  void GoTo(const std::string& folder);
  bool Accept(const std::string& path);
  std::vector<std::string> Patterns() const;

  TData& Data;
  bool Saving;
  std::string Folder;
  std::string CustomPattern;  // a pattern typed into the name field
  std::vector<platform::FileFilter> Filters;
  TEdit* NameEdit = nullptr;
  TListBox* FileList = nullptr;
  TListBox* FolderList = nullptr;
  TStatic* FolderLabel = nullptr;
  TComboBox* TypeCombo = nullptr;
};

class TFileOpenDialog : public TOpenSaveDialog {
 public:
  TFileOpenDialog(TWindow* parent, TData& data, TResId templateId = 0, const char* title = nullptr);
};

class TFileSaveDialog : public TOpenSaveDialog {
 public:
  TFileSaveDialog(TWindow* parent, TData& data, TResId templateId = 0, const char* title = nullptr);
};

namespace platform {
// The folder the dialogs start in when the data names none: the last one chosen, else the working
// folder. Tests reset it.
void SetFileDialogFolder(const std::string& folder);
const std::string& FileDialogFolder();
}  // namespace platform
