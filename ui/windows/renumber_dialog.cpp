/*
 * Builds two small modal dialogs in memory, with no resource script, and carries their texts to
 * and from the caller as UTF-8. Each Ask function fills a Template item by item, then hands it to
 * DialogBoxIndirectParamW with a pointer to a local copy of the caller's texts. The dialog
 * procedure keeps that pointer in the window, fills the fields from it at the start and writes the
 * typed texts back through it on OK. The caller's strings are assigned only after the dialog has
 * ended with IDOK, so any other ending leaves them as they were. No text is checked here: what was
 * typed, even nothing, is what comes back.
 */
#include "ui/windows/renumber_dialog.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/io/windows/wide_text.h"
#include "i18n/translate.h"
#include "ui/form_view.h"

namespace tobrin::ui::windows {

namespace {

// The IDs tie each edit item in the template to the lookups in DialogProc. They must differ from
// each other and from IDOK and IDCANCEL, as WM_COMMAND brings notifications from the fields too.
constexpr WORD kStartField = 101;
constexpr WORD kStepField = 102;
constexpr WORD kFromField = 103;
constexpr WORD kToField = 104;

// What the dialog is shown with, and what it gives back.
struct Answers {
  std::string start;
  std::string step;
  std::string from;
  std::string to;
};

// A dialog template in memory, item after item, as DialogBoxIndirectParamW
// reads it: WORDs, each item on a DWORD boundary.
class Template {
 public:
  // The order and width of these writes are the format itself, so a field can't be moved or left
  // out. items must equal the number of Item calls that follow, as the system reads that many.
  Template(std::wstring_view title, short width, short height, WORD items) {
    const DWORD style = DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // DLGTEMPLATEEX: the form that takes a font's weight and face.
    Add(1);
    Add(0xFFFF);
    AddDword(0);  // help ID
    AddDword(0);  // extended style
    AddDword(style);
    Add(items);
    Add(0);  // x
    Add(0);  // y
    Add(static_cast<WORD>(width));
    Add(static_cast<WORD>(height));
    Add(0);  // no menu
    Add(0);  // the dialog class
    AddText(title);
    Add(9);        // points
    Add(FW_NORMAL);
    // One WORD holds two byte-sized fields here, so a single Add covers both.
    Add(0);        // italic, charset
    AddText(L"MS Shell Dlg");
  }

  // An item of a predefined class (0x0080 button, 0x0081 edit, 0x0082 static).
  void Item(WORD windowClass, WORD id, DWORD style, short x, short y, short width, short height,
            std::wstring_view text) {
    while (words_.size() % 2 != 0) Add(0);
    AddDword(0);  // help ID
    AddDword(0);  // extended style
    AddDword(style | WS_CHILD | WS_VISIBLE);
    Add(static_cast<WORD>(x));
    Add(static_cast<WORD>(y));
    Add(static_cast<WORD>(width));
    Add(static_cast<WORD>(height));
    AddDword(id);
    Add(0xFFFF);
    Add(windowClass);
    AddText(text);
    Add(0);  // no creation data
  }

  // The leading 1 and 0xFFFF tell the system to read the extended layout despite the pointer's
  // type. The pointer holds only until the next Item call, which may move the vector's storage, so
  // take it once all items are added.
  const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Add(WORD word) { words_.push_back(word); }
  // Low word first, as a little-endian DWORD lies in memory.
  void AddDword(DWORD value) {
    Add(LOWORD(value));
    Add(HIWORD(value));
  }
  void AddText(std::wstring_view text) {
    for (const wchar_t c : text) Add(static_cast<WORD>(c));
    Add(0);
  }

  std::vector<WORD> words_;
};

std::wstring FieldText(HWND dialog, int id) {
  const HWND field = GetDlgItem(dialog, id);
  // One more than the length, for the NUL that GetWindowTextW writes. The resize then cuts to the
  // count it copied, which leaves out the NUL; an empty field gives a buffer of one and a result
  // of zero characters.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
  return text;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Kept in the window because only WM_INITDIALOG gets the pointer in lParam; the OK branch
      // reads it back from here.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const auto* answers = reinterpret_cast<const Answers*>(lParam);
      SetDlgItemTextW(dialog, kStartField, tobrin::windows::WideFromUtf8(answers->start).c_str());
      SetDlgItemTextW(dialog, kStepField, tobrin::windows::WideFromUtf8(answers->step).c_str());
      SetDlgItemTextW(dialog, kFromField, tobrin::windows::WideFromUtf8(answers->from).c_str());
      SetDlgItemTextW(dialog, kToField, tobrin::windows::WideFromUtf8(answers->to).c_str());
      // The first field focused, its text selected to be typed over.
      const HWND start = GetDlgItem(dialog, kStartField);
      SetFocus(start);
      SendMessageW(start, EM_SETSEL, 0, -1);
      // FALSE keeps the focus set above; TRUE would let the system choose the focused control.
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* answers = reinterpret_cast<Answers*>(GetWindowLongPtrW(dialog, DWLP_USER));
        // The fields are read while the dialog still exists, before EndDialog lets it close.
        answers->start = tobrin::windows::Utf8FromWide(FieldText(dialog, kStartField));
        answers->step = tobrin::windows::Utf8FromWide(FieldText(dialog, kStepField));
        answers->from = tobrin::windows::Utf8FromWide(FieldText(dialog, kFromField));
        answers->to = tobrin::windows::Utf8FromWide(FieldText(dialog, kToField));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Escape and the close button arrive here as well, since the dialog manager sends IDCANCEL
      // for both.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool AskRenumbering(HWND owner, std::string& start, std::string& step, std::string& from, std::string& to) {
  const auto text = [](const char* msgid) { return tobrin::windows::WideFromUtf8(i18n::Translate(msgid)); };
  // Ten items: four labels, four fields and two buttons. Positions and sizes are in dialog units,
  // which scale with the font; the fields end at 116 + 76 = 192, leaving a margin of 8 in the
  // width of 200.
  Template dialog(tobrin::windows::WideFromUtf8(kApplicationTitle), 200, 108, 10);
  // The labels can share the ID 0xFFFF because nothing looks them up. The order of the items is
  // also the tab order.
  dialog.Item(0x0082, 0xFFFF, SS_LEFT, 8, 10, 104, 10, text(i18n::N_("Renumber from line:")));
  dialog.Item(0x0081, kStartField, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 116, 8, 76, 13, L"");
  dialog.Item(0x0082, 0xFFFF, SS_LEFT, 8, 28, 104, 10, text(i18n::N_("In steps of:")));
  dialog.Item(0x0081, kStepField, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 116, 26, 76, 13, L"");
  // The range: empty fields reach the program's first and last lines.
  dialog.Item(0x0082, 0xFFFF, SS_LEFT, 8, 46, 104, 10, text(i18n::N_("Only the lines from:")));
  dialog.Item(0x0081, kFromField, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 116, 44, 76, 13, L"");
  dialog.Item(0x0082, 0xFFFF, SS_LEFT, 8, 64, 104, 10, text(i18n::N_("To:")));
  dialog.Item(0x0081, kToField, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 116, 62, 76, 13, L"");
  // The buttons' captions as the system's boxes give them.
  dialog.Item(0x0080, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 88, 86, 50, 14, L"OK");
  dialog.Item(0x0080, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 142, 86, 50, 14, text(i18n::N_("Cancel")));
  Answers answers{start, step, from, to};
  // The call returns only once the dialog is closed, so the template and answers can live on this
  // stack frame.
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Data(), owner, DialogProc,
                                                 reinterpret_cast<LPARAM>(&answers));
  // A failure to create the dialog, 0 or -1, also ends here and looks like Cancel to the caller.
  if (result != IDOK) return false;
  start = answers.start;
  step = answers.step;
  from = answers.from;
  to = answers.to;
  return true;
}

namespace {

// The same number as kFromField does no harm, as IDs are looked up within one dialog.
constexpr WORD kGoToField = 103;

// Works as DialogProc does, but lParam points to a single string instead of an Answers.
INT_PTR CALLBACK GoToProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetDlgItemTextW(dialog, kGoToField,
                      tobrin::windows::WideFromUtf8(*reinterpret_cast<const std::string*>(lParam)).c_str());
      const HWND field = GetDlgItem(dialog, kGoToField);
      SetFocus(field);
      SendMessageW(field, EM_SETSEL, 0, -1);
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* answer = reinterpret_cast<std::string*>(GetWindowLongPtrW(dialog, DWLP_USER));
        *answer = tobrin::windows::Utf8FromWide(FieldText(dialog, kGoToField));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool AskGoTo(HWND owner, std::string& answer) {
  const auto text = [](const char* msgid) { return tobrin::windows::WideFromUtf8(i18n::Translate(msgid)); };
  Template dialog(text(i18n::N_("Go To")), 200, 62, 4);
  // The & makes the next letter a shortcut key. A label can't take the focus, so it passes to the
  // next control that can; the field must therefore follow its label directly.
  dialog.Item(0x0082, 0xFFFF, SS_LEFT, 8, 8, 184, 10, text(i18n::N_("&Line number (300), or # and a row (#12):")));
  dialog.Item(0x0081, kGoToField, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 20, 184, 13, L"");
  dialog.Item(0x0080, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 88, 40, 50, 14, L"OK");
  dialog.Item(0x0080, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 142, 40, 50, 14, text(i18n::N_("Cancel")));
  // The dialog edits this copy, so answer changes only on OK.
  std::string typed = answer;
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Data(), owner, GoToProc,
                                                 reinterpret_cast<LPARAM>(&typed));
  if (result != IDOK) return false;
  answer = typed;
  return true;
}

}  // namespace tobrin::ui::windows
