#include "ui/windows/dialogs.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>

#include "engine/io/windows/wide_text.h"
#include "ui/open_dialog.h"

namespace tobrin::ui::win32 {

namespace {

std::wstring Wide(std::string_view utf8) { return tobrin::windows::WideFromUtf8(utf8); }

// "description\0patterns\0...\0", the patterns separated by ";".
std::wstring FilterText(const OpenDialog& dialog) {
  std::wstring filter;
  for (const OpenDialog::Entry& entry : dialog.Entries()) {
    filter += Wide(entry.description);
    filter += L'\0';
    for (std::size_t i = 0; i < entry.patterns.size(); ++i) {
      if (i > 0) filter += L';';
      filter += Wide(entry.patterns[i]);
    }
    filter += L'\0';
  }
  filter += L'\0';
  return filter;
}

}  // namespace

MessageAnswer ShowMessage(HWND owner, const std::string& text, MessageButtons buttons,
                          MessageAnswer defaultAnswer) {
  const UINT kind = buttons == MessageButtons::OkCancel      ? MB_OKCANCEL
                    : buttons == MessageButtons::YesNoCancel ? MB_YESNOCANCEL
                    : buttons == MessageButtons::YesNo       ? MB_YESNO
                                                             : MB_OK;
  // The buttons in their order: OK Cancel, or Yes No Cancel.
  UINT defaultButton = MB_DEFBUTTON1;
  if (defaultAnswer == MessageAnswer::No ||
      (defaultAnswer == MessageAnswer::Cancel && buttons == MessageButtons::OkCancel)) {
    defaultButton = MB_DEFBUTTON2;
  } else if (defaultAnswer == MessageAnswer::Cancel && buttons == MessageButtons::YesNoCancel) {
    defaultButton = MB_DEFBUTTON3;
  }
  const int answer = MessageBoxW(owner, Wide(text).c_str(), Wide(kApplicationTitle).c_str(),
                                 kind | defaultButton | MB_APPLMODAL);
  switch (answer) {
    case IDOK:
      return MessageAnswer::Ok;
    case IDYES:
      return MessageAnswer::Yes;
    case IDNO:
      return MessageAnswer::No;
    default:
      return MessageAnswer::Cancel;
  }
}

void ShowErrorBox(HWND owner, const std::string& text) {
  MessageBoxW(owner, Wide(text).c_str(), Wide(kApplicationTitle).c_str(),
              MB_OK | MB_ICONSTOP | MB_APPLMODAL);
}

bool RunOpenDialog(HWND owner, OpenDialog& dialog) {
  const std::wstring filter = FilterText(dialog);

  // Long enough for a long path.
  std::wstring file(32768, L'\0');
  const std::wstring last = Wide(dialog.FileName);
  const bool prefilled = !last.empty() && last.size() < file.size();
  if (prefilled) std::copy(last.begin(), last.end(), file.begin());

  OPENFILENAMEW open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = owner;
  open.lpstrFilter = filter.c_str();
  open.nFilterIndex = static_cast<DWORD>(std::max(dialog.FilterIndex, 1));
  open.lpstrFile = file.data();
  open.nMaxFile = static_cast<DWORD>(file.size());
  // One file; it need not exist (a missing file fails when it is loaded);
  // the read-only box is shown and its state ignored; the current folder
  // stays, so that names from the command line keep their meaning.
  open.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&open)) {
    // A pre-filled name the dialog refuses (the file's folder has gone, or
    // the name has characters it takes for wildcards): without it.
    if (prefilled && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
      std::fill(file.begin(), file.end(), L'\0');
      if (!GetOpenFileNameW(&open)) return false;
    } else {
      return false;
    }
  }
  dialog.FileName = tobrin::windows::Utf8FromWide(file.c_str());
  dialog.FilterIndex = static_cast<int>(open.nFilterIndex);
  return true;
}

bool RunSaveDialog(HWND owner, std::string& fileName, SaveKind kind) {
  OpenDialog types;
  types.Filter = SaveFilter(kind);
  const std::wstring filter = FilterText(types);
  std::wstring file(32768, L'\0');
  const std::wstring proposed = Wide(fileName);
  if (proposed.size() < file.size()) std::copy(proposed.begin(), proposed.end(), file.begin());
  OPENFILENAMEW save{};
  save.lStructSize = sizeof save;
  save.hwndOwner = owner;
  save.lpstrFilter = filter.c_str();
  save.nFilterIndex = 1;
  save.lpstrFile = file.data();
  save.nMaxFile = static_cast<DWORD>(file.size());
  // A name typed without an extension gets the first type's; the window
  // adds the source's to a program text's.
  if (kind == SaveKind::SRecord) save.lpstrDefExt = L"mot";
  save.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!GetSaveFileNameW(&save)) return false;
  fileName = tobrin::windows::Utf8FromWide(file.c_str());
  return true;
}

}  // namespace tobrin::ui::win32
