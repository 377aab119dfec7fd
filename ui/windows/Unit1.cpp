#include "ui/windows/Unit1.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/error.h"
#include "engine/io/windows/wide_text.h"
#include "i18n/translate.h"
#include "ui/help_texts.h"
#include "ui/recent_files.h"
#include "ui/pane_text.h"
#include "ui/screen_place.h"
#include "ui/windows/dialogs.h"
#include "ui/status_line.h"
#include "ui/windows/renumber_dialog.h"

using namespace tobrin::ui;
using tobrin::windows::Utf8FromWide;
using tobrin::windows::WideFromUtf8;

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";

// Control identifiers, clear of IDOK and IDCANCEL, which the dialog keys send
// for Enter and Escape: those start no command.
enum ControlId : int {
  kButton1Id = 101,
  kButton2Id,
  kMemo1Id,
  kEdit1Id,
  kEdit2Id,
  kRadioGroup1Id,
  kRadio0Id,
  kRadio1Id,
  kLabel1Id,
  kReportListId,
};

// The menu's items: a command's, and a recent file's by its place.
constexpr int kMenuCommandId = 1000;
constexpr int kRecentFileId = 2000;

// Files dropped on the window, opened once the drop has ended.
constexpr UINT kOpenDropped = WM_APP + 1;
// The status line's timer.
constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kLookAtSource = WM_APP + 2;
// The least size, set again after a resize below it has ended.
constexpr UINT kHoldLeastSize = WM_APP + 3;

// Between a report row's icon and the list's edge, and its text.
constexpr int kReportIconGap = 2;
// How many steps of editing the pane's undo takes back.
constexpr int kPaneUndoSteps = 100;
// The most characters typing or pasting gives the pane, as the edit control
// allowed; the logic refuses a text larger than it takes.
constexpr LPARAM kPaneCharacterLimit = 0x7FFFFFFE;

std::wstring Wide(std::string_view utf8) { return WideFromUtf8(utf8); }

std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool FontExists(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// A font of the design, height pixels high: its face, or the first of its
// stand-ins the system has; the system's message font when it has none of
// them.
HFONT CreateDesignFont(const design::FontDesign& design, int height) {
  LOGFONTW font{};
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  }
  std::vector<std::wstring> faces;
  if (design.faceOnWindows) faces.push_back(Wide(design.face));
  for (const std::string_view face : design.standIns) faces.push_back(Wide(face));
  for (const std::wstring& face : faces) {
    if (FontExists(face.c_str())) {
      lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
      break;
    }
  }
  font.lfHeight = -height;
  font.lfWidth = 0;
  font.lfWeight = FW_NORMAL;
  font.lfItalic = FALSE;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = design.fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
  return CreateFontIndirectW(&font);
}

// A key of the design as Windows names it: letters are their own virtual
// key codes.
int DesignKey(WPARAM virtualKey) {
  if (virtualKey == VK_RETURN) return design::kEnterKey;
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return design::kF1Key + static_cast<int>(virtualKey - VK_F1);
  if (virtualKey == VK_LEFT) return design::kLeftKey;
  if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<int>(virtualKey);
  return 0;
}

// The pane's text in one piece, as the edit control holds it: rows ended by
// CR LF.
class WholeText : public PanePieces {
 public:
  explicit WholeText(std::u16string text) : text_(std::move(text)) {}

  std::optional<std::u16string_view> Next() override {
    if (given_) return std::nullopt;
    given_ = true;
    return text_;
  }

 private:
  std::u16string text_;
  bool given_ = false;
};

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

TForm1* TForm1::Create(HINSTANCE instance, SettingsStore* settings) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) return nullptr;

  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  // The design's size, and the status line below it; the menu bar above
  // the client area, which keeps that size.
  RECT frame{0, 0, MulDiv(design::kStartSize.width, dpi, 96),
             MulDiv(design::kStartSize.height + kStatusHeight, dpi, 96)};
  AdjustWindowRectEx(&frame, style, TRUE, 0);
  const std::wstring caption = Wide(design::WindowTitle());
  HMENU recentFiles = nullptr;
  HMENU menu = CreateMenuBar(recentFiles);
  HWND window = CreateWindowExW(0, kWindowClass, caption.c_str(), style,
                                MulDiv(design::kStartPosition.x, dpi, 96),
                                MulDiv(design::kStartPosition.y, dpi, 96), frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, menu, instance, nullptr);
  if (window == nullptr) return nullptr;
  auto* form = new TForm1(window, settings);
  form->dpi_ = dpi;
  form->recentFiles_ = recentFiles;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  form->CreateControls(instance);
  form->CreateStatusLine(instance);
  form->LayOutControls();
  form->RestoreLook();
  form->logic_.RestoreSettings();
  return form;
}

TForm1::TForm1(HWND window, SettingsStore* settings)
    : window_(window), settings_(settings), logic_(*this, settings) {
  OpenDialog1 = &logic_.OpenDialog1;
}

void TForm1::RestoreLook() {
  if (settings_ == nullptr) return;
  // In the design's units.
  const design::Size least = design::LeastSize(labelWidth_);
  if (const auto size = StoredSize(*settings_, least.width, least.height + kStatusHeight)) {
    RECT frame{0, 0, Scaled(size->first), Scaled(size->second)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), GetMenu(window_) != nullptr, 0);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (const std::optional<int> split = StoredSplit(*settings_, design::kReportLeastHeight)) {
    split_.fixedHeight = *split;
  }
  LayOutControls();
  KeepOnScreen();
}

void TForm1::KeepOnScreen() {
  RECT frame{};
  if (!GetWindowRect(window_, &frame)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  const RECT leastFrame = LeastFrame();
  const design::Rect window{frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
  const RECT& work = monitor.rcWork;
  const design::Rect placed = PlaceOnScreen(
      window, {work.left, work.top, work.right - work.left, work.bottom - work.top},
      {leastFrame.right - leastFrame.left, leastFrame.bottom - leastFrame.top});
  if (placed == window) return;
  SetWindowPos(window_, nullptr, placed.left, placed.top, placed.width, placed.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  LayOutControls();
}

void TForm1::RememberLook() {
  if (settings_ == nullptr) return;
  RECT client{};
  GetClientRect(window_, &client);
  settings_->Write(kGeometrySetting,
                   SizeSettingText(MulDiv(client.right, 96, dpi_), MulDiv(client.bottom, 96, dpi_)));
  // The report's height, as the user left it beside a text.
  if (!split_.reportHasRoom) settings_->Write(kSplitSetting, std::to_string(split_.fixedHeight));
}

TForm1::~TForm1() {
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_) DeleteObject(font_);
  if (paneFont_) DeleteObject(paneFont_);
  for (std::size_t i = 0; i < std::size(reportIcons_); ++i) {
    if (ownIcons_[i] && reportIcons_[i] != nullptr) DestroyIcon(reportIcons_[i]);
  }
}

int TForm1::Scaled(int length) const { return MulDiv(length, dpi_, 96); }

void TForm1::CreateControls(HINSTANCE instance) {
  // The design's fonts where the system has them, else Japanese fonts of
  // the same heights: Windows' own, then the IPA fonts that Wine finds.
  font_ = CreateDesignFont(design::kFormFont, Scaled(design::kFormFont.pixelSize));
  paneFont_ = CreateDesignFont(design::kPaneFont, Scaled(design::kPaneFont.pixelSize));

  // In tab order: Button1, Button2, Memo1, Edit1 (no tab stop), Edit2, the
  // CPU type. Each arrives at its place in LayOutControls.
  const auto create = [&](DWORD exStyle, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                          int id) {
    HWND control = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                   window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                   nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  // Neither button is a default button: Enter and Escape start no command.
  Button1 = create(0, L"BUTTON", Wide(design::kConvertCaption).c_str(), WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                   kButton1Id);
  EnableWindow(Button1, FALSE);
  Button2 = create(0, L"BUTTON", Wide(design::kOpenCaption).c_str(), WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                   kButton2Id);
  CreatePane(instance);
  Edit1 = create(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_GROUP | ES_AUTOHSCROLL | ES_READONLY, kEdit1Id);
  Edit2 = create(WS_EX_CLIENTEDGE, L"EDIT", Wide(design::FirstAddress(design::kFirstCpuTypeIndex)).c_str(),
                 WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kEdit2Id);
  SendMessageW(Edit2, EM_SETLIMITTEXT, 0, 0);
  // Transparent: a group box paints its frame alone, and the window, which
  // otherwise leaves out what its controls cover, the ground inside it.
  RadioGroup1 = create(WS_EX_TRANSPARENT, L"BUTTON", Wide(design::kCpuTypeCaption).c_str(),
                       WS_GROUP | BS_GROUPBOX, kRadioGroup1Id);
  RadioButtons[0] = create(0, L"BUTTON", Wide(design::CpuTypeCaption(0)).c_str(), WS_GROUP | BS_AUTORADIOBUTTON,
                           kRadio0Id);
  RadioButtons[1] = create(0, L"BUTTON", Wide(design::CpuTypeCaption(1)).c_str(), BS_AUTORADIOBUTTON, kRadio1Id);
  SelectRadio(radioIndex_);
  Label1 = create(0, L"STATIC", Wide(design::kAddressCaption).c_str(), WS_GROUP | SS_LEFT | SS_NOPREFIX,
                  kLabel1Id);
  // LBS_NOTIFY: a double click goes to the row a report row names. Drawn
  // here, each row behind the icon of its kind.
  const int iconSize = GetSystemMetrics(SM_CXSMICON);
  const LPCWSTR icons[] = {IDI_INFORMATION, IDI_WARNING, IDI_ERROR};
  for (std::size_t i = 0; i < std::size(icons); ++i) {
    // The system's small image of the icon where it has one, else the
    // icon drawn smaller.
    const HICON shared = LoadIconW(nullptr, icons[i]);
    reportIcons_[i] = shared == nullptr ? nullptr
                                        : static_cast<HICON>(CopyImage(shared, IMAGE_ICON, iconSize, iconSize,
                                                                       LR_COPYFROMRESOURCE));
    ownIcons_[i] = reportIcons_[i] != nullptr;
    if (!ownIcons_[i]) reportIcons_[i] = shared;
  }
  ReportList = create(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                      WS_GROUP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                          LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                      kReportListId);
  MEASUREITEMSTRUCT row{};
  MeasureReportRow(row);
  SendMessageW(ReportList, LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(row.itemHeight));

  // Long rows scroll sideways; the tooltip of the row under the mouse shows
  // it whole (and the full path of the written file).
  reportTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               instance, nullptr);
  if (reportTip_ != nullptr) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(ReportList);
    tool.lpszText = shownTip_.data();
    SendMessageW(reportTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(reportTip_, TTM_SETMAXTIPWIDTH, 0, Scaled(design::kReportTipWidth));
    SetWindowSubclass(ReportList, ReportListProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }

  // A label grows with its text, which the stand-in fonts draw wider.
  HDC dc = GetDC(Label1);
  const HGDIOBJ old = SelectObject(dc, font_);
  SIZE size{};
  const std::wstring label = WindowText(Label1);
  if (GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size)) {
    labelWidth_ = design::AddressLabelWidth(MulDiv(size.cx, 96, dpi_) + 1);
  }
  SelectObject(dc, old);
  ReleaseDC(Label1, dc);

  DragAcceptFiles(window_, TRUE);
  focus_ = Button2;
}

void TForm1::LayOutControls() {
  RECT client{};
  GetClientRect(window_, &client);
  const design::Places places =
      design::LayOut(WithoutStatus({MulDiv(client.right, 96, dpi_), MulDiv(client.bottom, 96, dpi_)}), split_,
                     labelWidth_);
  const std::pair<HWND, design::Rect> controls[] = {
      {Edit1, places.fileName},
      {Memo1, places.pane},
      {ReportList, places.report},
      {RadioGroup1, places.cpuType},
      {RadioButtons[0], places.cpuOptions[0]},
      {RadioButtons[1], places.cpuOptions[1]},
      {Label1, places.addressLabel},
      {Edit2, places.address},
      {Button1, places.convert},
      {Button2, places.open},
  };
  HDWP positions = BeginDeferWindowPos(static_cast<int>(std::size(controls)));
  for (const auto& [control, place] : controls) {
    if (positions == nullptr) break;
    positions = DeferWindowPos(positions, control, nullptr, Scaled(place.left), Scaled(place.top),
                               Scaled(place.width), Scaled(place.height),
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
  if (positions) EndDeferWindowPos(positions);
  if (statusLine_ != nullptr) {
    const design::Rect status = StatusPlace({MulDiv(client.right, 96, dpi_), MulDiv(client.bottom, 96, dpi_)});
    SetWindowPos(statusLine_, nullptr, Scaled(status.left) + Scaled(4), Scaled(status.top) + Scaled(2),
                 Scaled(status.width) - Scaled(8), Scaled(status.height) - Scaled(2),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
  // Everything drawn anew: bits copied from the old places leave gaps where
  // the window has just grown.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

RECT TForm1::LeastFrame() const {
  const design::Size least = design::LeastSize(labelWidth_);
  RECT frame{0, 0, Scaled(least.width), Scaled(least.height + kStatusHeight)};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), GetMenu(window_) != nullptr, 0);
  return frame;
}

void TForm1::SelectRadio(int index) {
  // As in a dialog: one tab stop in the group, the selected option.
  for (int i = 0; i < 2; ++i) {
    SendMessageW(RadioButtons[i], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    LONG_PTR style = GetWindowLongPtrW(RadioButtons[i], GWL_STYLE);
    style = i == index ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP);
    SetWindowLongPtrW(RadioButtons[i], GWL_STYLE, style);
  }
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  static const UINT findMessage = RegisterWindowMessageW(FINDMSGSTRINGW);
  if (message == findMessage && findMessage != 0) {
    FindDialogTold(*reinterpret_cast<const FINDREPLACEW*>(lParam));
    return 0;
  }
  if (message == WM_TIMER && wParam == kStatusTimer) {
    UpdateStatus();
    return 0;
  }
  switch (message) {
    case WM_COMMAND:
      // A menu item: no control, code 0.
      if (lParam == 0 && HIWORD(wParam) == 0 && LOWORD(wParam) >= kMenuCommandId) {
        MenuChosen(LOWORD(wParam));
        return 0;
      }
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_LISTBOX && item->CtlID == kReportListId) {
        MeasureReportRow(*item);
        return TRUE;
      }
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_LISTBOX && item->hwndItem == ReportList) {
        DrawReportRow(*item);
        return TRUE;
      }
      break;
    }
    case WM_NOTIFY: {
      // The caret leaving the marked row takes the mark away.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == Memo1 && header->code == EN_SELCHANGE && paneMark_ >= 0) {
        const auto* change = reinterpret_cast<const SELCHANGE*>(lParam);
        if (SendMessageW(Memo1, EM_EXLINEFROMCHAR, 0, change->chrg.cpMin) !=
            SendMessageW(Memo1, EM_EXLINEFROMCHAR, 0, paneMark_)) {
          Unmark();
        }
      }
      break;
    }
    case WM_INITMENUPOPUP:
      UpdateMenu(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_SIZE:
      LayOutControls();
      return 0;
    case WM_SETCURSOR: {
      // The bar between the pane and the report can be dragged.
      POINT point{};
      GetCursorPos(&point);
      ScreenToClient(window_, &point);
      const RECT bar = SplitterBar();
      if (reinterpret_cast<HWND>(wParam) == window_ && PtInRect(&bar, point)) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32645)));  // IDC_SIZENS
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const RECT bar = SplitterBar();
      if (PtInRect(&bar, point)) {
        dragging_ = true;
        dragOffset_ = point.y - bar.top;
        SetCapture(window_);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_) DragSplitterTo(static_cast<short>(HIWORD(lParam)) - dragOffset_);
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (dragging_) {
        dragging_ = false;
        if (message == WM_LBUTTONUP) ReleaseCapture();
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      // The least size holds however the size is set (a window manager
      // under Wine sets it without asking WM_GETMINMAXINFO).
      auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
      if ((position->flags & SWP_NOSIZE) == 0 && !IsIconic(window_)) {
        const RECT frame = LeastFrame();
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        if (position->cx < width || position->cy < height) {
          position->cx = std::max(position->cx, width);
          position->cy = std::max(position->cy, height);
          // Wine takes the manager's size while handling its event and does
          // not give the manager the size taken instead, so its frame stays
          // smaller and cuts the controls off; set once the event is over,
          // the size reaches the manager.
          PostMessageW(window_, kHoldLeastSize, 0, 0);
        }
      }
      break;
    }
    case kHoldLeastSize: {
      RECT now{};
      GetWindowRect(window_, &now);
      SetWindowPos(window_, nullptr, 0, 0, now.right - now.left, now.bottom - now.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      const RECT frame = LeastFrame();
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) == Memo1) {
        // The pane's text is black whatever the system's colours.
        auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // The window's ground behind the labels, the group and its options,
      // which the themed controls otherwise leave black.
      auto dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_PRINTCLIENT: {
      // Themed controls paint their parent's ground through this.
      RECT client{};
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 0;
    }
    case WM_ACTIVATE:
      // The keyboard focus goes back to the control that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
      } else if (!HIWORD(wParam)) {
        SetFocus(focus_ != nullptr && IsWindowEnabled(focus_) ? focus_ : Button2);
        // The open file is looked at once the activation has ended, so that
        // a question it asks is not shown in the middle of it.
        PostMessageW(window_, kLookAtSource, 0, 0);
      }
      return 0;
    case kLookAtSource:
      Guard([&] { logic_.WindowActivated(); });
      return 0;
    case WM_SETFOCUS:
      SetFocus(focus_ != nullptr && IsWindowEnabled(focus_) ? focus_ : Button2);
      return 0;
    case WM_DROPFILES:
      FilesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case kOpenDropped: {
      std::vector<std::string> files;
      files.swap(dropped_);
      OpenFiles(files);
      return 0;
    }
    case WM_CLOSE:
      // Edits not saved are saved or dropped as the user answers first.
      if (logic_.CanClose()) {
        RememberLook();
        DestroyWindow(window_);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

RECT TForm1::SplitterBar() const {
  RECT pane{};
  RECT report{};
  GetWindowRect(Memo1, &pane);
  GetWindowRect(ReportList, &report);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&pane), 2);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&report), 2);
  return RECT{pane.left, pane.bottom, pane.right, report.top};
}

void TForm1::DragSplitterTo(int y) {
  // y: where the bar's top goes, in client pixels; the pane's height follows.
  RECT client{};
  GetClientRect(window_, &client);
  split_ = design::DraggedSplit(split_, MulDiv(client.bottom, 96, dpi_), MulDiv(y, 96, dpi_));
  LayOutControls();
}

void TForm1::GiveReportRoom(bool toReport) {
  if (toReport == split_.reportHasRoom) return;
  split_ = {toReport, design::kReportLeastHeight};
  LayOutControls();
}

LRESULT CALLBACK TForm1::ReportListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR /*id*/, DWORD_PTR form) {
  if (message == WM_MOUSEMOVE) reinterpret_cast<TForm1*>(form)->ReportHover(lParam);
  return DefSubclassProc(list, message, wParam, lParam);
}

void TForm1::ReportHover(LPARAM point) {
  const LRESULT hit = SendMessageW(ReportList, LB_ITEMFROMPOINT, 0, point);
  const LRESULT row = HIWORD(hit) != 0 ? -1 : static_cast<LRESULT>(LOWORD(hit));
  if (row == hoveredRow_ || reportTip_ == nullptr) return;
  hoveredRow_ = row;
  shownTip_ = row >= 0 && static_cast<std::size_t>(row) < reportTips_.size()
                  ? reportTips_[static_cast<std::size_t>(row)]
                  : std::wstring();
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(ReportList);
  tool.lpszText = shownTip_.data();
  SendMessageW(reportTip_, TTM_POP, 0, 0);
  SendMessageW(reportTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm1::ActivateReportRow() {
  const LRESULT selected = SendMessageW(ReportList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  logic_.ReportRowActivated(static_cast<std::size_t>(selected));
}

void TForm1::Command(int id, int code) {
  if (id == kMemo1Id) {
    // An edit takes the mark away: the marked row has done its work.
    if (code == EN_CHANGE) Unmark();
    return;
  }
  if (id == kReportListId) {
    if (code == LBN_DBLCLK) ActivateReportRow();
    return;
  }
  if (id == kMemo1Id) {
    // Typing, undo, paste: the report's rows are then about an older text.
    if (code == EN_CHANGE) logic_.PaneEdited();
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case kButton1Id:
      Button1Click(Button1);
      break;
    case kButton2Id:
      Button2Click(Button2);
      break;
    case kRadio0Id:
    case kRadio1Id: {
      // Only a change of the selection counts, as the design's radio group
      // raises its event: a click on the selected option changes nothing.
      const int index = RadioGroup1Index();
      if (index == radioIndex_) break;
      radioIndex_ = index;
      SelectRadio(index);
      RadioGroup1Click(RadioGroup1);
      break;
    }
    default:
      break;  // IDOK and IDCANCEL (Enter and Escape) among them
  }
}

bool TForm1::TakeKey(const MSG& msg) {
  // Alt let go after Alt and a key gave a command: the system would take it
  // for Alt pressed alone, which opens the menu bar for the next keys.
  if ((msg.message == WM_SYSKEYUP || msg.message == WM_KEYUP) && msg.wParam == VK_MENU && altGaveCommand_) {
    altGaveCommand_ = false;
    return true;
  }
  // Alt and a key (Alt+Left) come as a system key.
  const bool keyDown = msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && KeyDown(VK_MENU));
  if (!keyDown || (msg.hwnd != window_ && !IsChild(window_, msg.hwnd))) return false;
  const bool control = KeyDown(VK_CONTROL);
  const bool alt = KeyDown(VK_MENU);
  const bool shift = KeyDown(VK_SHIFT);
  const bool repeated = (msg.lParam & (1 << 30)) != 0;
  // The pane's undo and redo, each step in turn: Ctrl+Z, and Ctrl+Y or
  // Ctrl+Shift+Z; held down, they repeat.
  if (msg.hwnd == Memo1 && control && !alt && (msg.wParam == 'Z' || (msg.wParam == 'Y' && !shift))) {
    SendMessageW(Memo1, msg.wParam == 'Z' && !shift ? EM_UNDO : EM_REDO, 0, 0);
    return true;
  }
  if (const design::KeyDesign* key = design::FindKey(DesignKey(msg.wParam), control, shift, alt)) {
    altGaveCommand_ = alt;
    if (!repeated) RunCommand(key->command);
    return true;
  }
  switch (msg.wParam) {
    case VK_RETURN:
      if (!control && !alt && !shift && msg.hwnd == ReportList) {
        if (!repeated) ActivateReportRow();
        return true;
      }
      if (!control && !alt && !shift && (msg.hwnd == Button1 || msg.hwnd == Button2)) {
        // Enter on the focused button presses it, as Space does, without
        // making it a default button: Enter elsewhere still starts nothing.
        if (!repeated && IsWindowEnabled(msg.hwnd)) {
          if (msg.hwnd == Button1) {
            Button1Click(Button1);
          } else {
            Button2Click(Button2);
          }
        }
        return true;
      }
      return false;
    case VK_TAB: {
      // Tab moves the focus on, from the pane too (Ctrl+Tab types a tab
      // there). Done here rather than by the dialog keys, which would select
      // the whole pane on the way in, for the next key to replace.
      if (control && !alt && !shift && msg.hwnd == Memo1) {
        // Typed here: the rich edit control takes Ctrl+Tab for no tab.
        SendMessageW(Memo1, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\t"));
        return true;
      }
      if (control || alt) return false;
      HWND next = GetNextDlgTabItem(window_, msg.hwnd == window_ ? nullptr : msg.hwnd, shift);
      if (next != nullptr) {
        SetFocus(next);
        // The address is selected, as a field reached by Tab is.
        if (next == Edit2) SendMessageW(Edit2, EM_SETSEL, 0, -1);
      }
      return true;
    }
    default:
      return false;
  }
}

void TForm1::RunCommand(design::Command command) {
  if (navigation_.RunCommand(command)) return;
  if (logic_.RunKeyCommand(command) || logic_.RunMenuCommand(command)) return;
  switch (command) {
    case design::Command::Close:
      // Through WM_CLOSE, as the close button.
      SendMessageW(window_, WM_CLOSE, 0, 0);
      break;
    case design::Command::Undo:
      SendMessageW(Memo1, WM_UNDO, 0, 0);
      break;
    case design::Command::Redo:
      SendMessageW(Memo1, EM_REDO, 0, 0);
      break;
    case design::Command::Cut:
      SendMessageW(Memo1, WM_CUT, 0, 0);
      break;
    case design::Command::Copy:
      SendMessageW(Memo1, WM_COPY, 0, 0);
      break;
    case design::Command::Paste:
      SendMessageW(Memo1, WM_PASTE, 0, 0);
      break;
    case design::Command::Manual:
      ShowManual();
      break;
    case design::Command::Open:
      Button2Click(Button2);
      break;
    case design::Command::Convert:
      if (IsWindowEnabled(Button1)) Button1Click(Button1);
      break;
    case design::Command::OtherSide:
      // Between the pane and the report, whose rows Enter then opens.
      if (GetFocus() == ReportList) {
        SetFocus(Memo1);
      } else {
        if (SendMessageW(ReportList, LB_GETCURSEL, 0, 0) == LB_ERR &&
            SendMessageW(ReportList, LB_GETCOUNT, 0, 0) > 0) {
          SendMessageW(ReportList, LB_SETCURSEL, 0, 0);
        }
        SetFocus(ReportList);
      }
      break;
    default:
      break;  // the logic's own, run above
  }
}

void TForm1::FilesDropped(HDROP drop) {
  Guard([&] {
    std::vector<std::string> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
      files.push_back(Utf8FromWide(name));
    }
    dropped_ = std::move(files);
  });
  DragFinish(drop);
  // Opened after the drop has ended, so that the program the files came
  // from does not wait on an error box.
  if (!dropped_.empty()) PostMessageW(window_, kOpenDropped, 0, 0);
}

template <typename Step>
void TForm1::Guard(const Step& step) {
  try {
    step();
  } catch (const std::exception& error) {
    ShowErrorBox(ErrorText(error));
  }
}

void TForm1::OpenFiles(const std::vector<std::string>& paths) {
  // Named from outside: a name the system cannot make full must not leave
  // the window procedure as an exception.
  Guard([&] { logic_.OpenFiles(paths); });
}

void TForm1::Button2Click(HWND /*Sender*/) { logic_.Button2Click(); }

void TForm1::Button1Click(HWND /*Sender*/) { logic_.Button1Click(); }

void TForm1::RadioGroup1Click(HWND /*Sender*/) { logic_.RadioGroup1Click(); }

MessageAnswer TForm1::ShowMessage(const std::string& text, MessageButtons buttons,
                                  MessageAnswer defaultAnswer) {
  return win32::ShowMessage(window_, text, buttons, defaultAnswer);
}

void TForm1::ShowErrorBox(const std::string& text) { win32::ShowErrorBox(window_, text); }

bool TForm1::ExecuteOpenDialog(OpenDialog& dialog) { return win32::RunOpenDialog(window_, dialog); }

bool TForm1::ExecuteSaveDialog(std::string& fileName, SaveKind kind) {
  return win32::RunSaveDialog(window_, fileName, kind);
}

void TForm1::LoadPane(std::u16string text, std::size_t lineBreaks) {
  // Rows given to the control end in CR LF, each one break.
  std::wstring shown;
  shown.reserve(text.size() + lineBreaks);
  for (const char16_t unit : text) {
    if (unit == u'\n') shown += L'\r';
    shown += static_cast<wchar_t>(unit);
  }
  text = std::u16string();  // the memory back before the control takes its copy
  Unmark();
  if (!SetWindowTextW(Memo1, shown.c_str())) {
    throw tobrin::Error(tobrin::ErrorKind::TooLarge, kTextTooLargeMessage);
  }
  // A new text: nothing to undo, nothing edited.
  SendMessageW(Memo1, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageW(Memo1, EM_SETMODIFY, FALSE, 0);
  // Its start shown.
  SendMessageW(Memo1, EM_SETSEL, 0, 0);
  SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
}

std::unique_ptr<PanePieces> TForm1::ReadPane() {
  // Each row ended by CR LF, as the edit control gave them.
  GETTEXTLENGTHEX length{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
  const LRESULT units = SendMessageW(Memo1, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  std::u16string text(static_cast<std::size_t>(std::max<LRESULT>(units, 0)) + 1, u'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(text.size() * sizeof(char16_t));
  get.flags = GT_USECRLF;
  get.codepage = 1200;  // UTF-16
  const LRESULT got = SendMessageW(Memo1, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, static_cast<LRESULT>(text.size()) - 1)));
  return std::make_unique<WholeText>(std::move(text));
}

void TForm1::ClearPane() {
  Unmark();
  SetWindowTextW(Memo1, L"");
  SendMessageW(Memo1, EM_EMPTYUNDOBUFFER, 0, 0);
}

bool TForm1::AskRenumbering(std::string& start, std::string& step, std::string& from, std::string& to) {
  return tobrin::ui::windows::AskRenumbering(window_, start, step, from, to);
}

void TForm1::EditPane(std::u16string text) {
  // Rows given to the control end in CR LF. A replacement of the whole text
  // as one step, which the control's undo takes back.
  std::wstring shown;
  shown.reserve(text.size() + text.size() / 16);
  for (const char16_t unit : text) {
    if (unit == u'\n') shown += L'\r';
    shown += static_cast<wchar_t>(unit);
  }
  SendMessageW(Memo1, EM_SETSEL, 0, -1);
  SendMessageW(Memo1, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(shown.c_str()));
  SendMessageW(Memo1, EM_SETMODIFY, TRUE, 0);
  SendMessageW(Memo1, EM_SETSEL, 0, 0);
  SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
}

bool TForm1::PaneModified() { return SendMessageW(Memo1, EM_GETMODIFY, 0, 0) != 0; }

void TForm1::SetPaneModified(bool modified) { SendMessageW(Memo1, EM_SETMODIFY, modified ? TRUE : FALSE, 0); }

void TForm1::SelectPaneRow(std::size_t row) {
  if (row == 0) return;
  // The control's lines are the rows: it does not wrap.
  const auto lines = static_cast<std::size_t>(SendMessageW(Memo1, EM_GETLINECOUNT, 0, 0));
  const std::size_t line = std::min(row, std::max<std::size_t>(lines, 1)) - 1;
  const LRESULT start = SendMessageW(Memo1, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  if (start < 0) return;
  Unmark();
  SetFocus(Memo1);
  // The caret at the row's start, nothing selected: the next key typed goes
  // in front of the row rather than replacing it.
  SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
  SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
  // The row in the top third of the pane, where the eye finds it.
  RECT client{};
  GetClientRect(Memo1, &client);
  const LRESULT shown = std::max<LRESULT>(1, (client.bottom - client.top) / std::max(1, paneLineHeight_));
  const LRESULT first = SendMessageW(Memo1, EM_GETFIRSTVISIBLELINE, 0, 0);
  const LRESULT top = std::max<LRESULT>(0, static_cast<LRESULT>(line) - shown / 3);
  SendMessageW(Memo1, EM_LINESCROLL, 0, top - first);
  paneMark_ = static_cast<LONG>(start);
  InvalidateRect(Memo1, nullptr, FALSE);
}

void TForm1::CreatePane(HINSTANCE instance) {
  // A rich edit control in plain text, whose undo takes back one step after
  // another (the edit control's takes back the last alone, and a second
  // undo redoes it). Without dragging text in and out, as the edit control:
  // files dropped on the pane reach the window.
  const bool msftedit = LoadLibraryW(L"Msftedit.dll") != nullptr;
  if (!msftedit) LoadLibraryW(L"Riched20.dll");
  Memo1 = CreateWindowExW(WS_EX_CLIENTEDGE, msftedit ? MSFTEDIT_CLASS : RICHEDIT_CLASSW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_HSCROLL | WS_VSCROLL |
                              ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL |
                              ES_NOOLEDRAGDROP,
                          0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMemo1Id)), instance,
                          nullptr);
  // Set while the control is empty, as it must be.
  SendMessageW(Memo1, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
  SendMessageW(Memo1, EM_SETUNDOLIMIT, kPaneUndoSteps, 0);
  SendMessageW(Memo1, EM_EXLIMITTEXT, 0, kPaneCharacterLimit);
  // A row is a line: no wrapping.
  SendMessageW(Memo1, EM_SETTARGETDEVICE, 0, 1);
  SendMessageW(Memo1, WM_SETFONT, reinterpret_cast<WPARAM>(paneFont_), FALSE);
  // The text black whatever the system's colours.
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = RGB(0, 0, 0);
  SendMessageW(Memo1, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  // Tab stops every eight characters, as the edit control had them.
  HDC dc = GetDC(Memo1);
  const HGDIOBJ old = SelectObject(dc, paneFont_);
  TEXTMETRICW metrics{};
  if (GetTextMetricsW(dc, &metrics)) {
    paneLineHeight_ = std::max<int>(1, metrics.tmHeight);
    PARAFORMAT tabs{};
    tabs.cbSize = sizeof tabs;
    tabs.dwMask = PFM_TABSTOPS;
    tabs.cTabCount = MAX_TAB_STOPS;
    // In twips, 1440 an inch.
    const LONG tab = MulDiv(8 * metrics.tmAveCharWidth, 1440, GetDeviceCaps(dc, LOGPIXELSX));
    for (int i = 0; i < MAX_TAB_STOPS; ++i) tabs.rgxTabs[i] = tab * (i + 1);
    SendMessageW(Memo1, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&tabs));
  }
  SelectObject(dc, old);
  ReleaseDC(Memo1, dc);
  SendMessageW(Memo1, EM_EMPTYUNDOBUFFER, 0, 0);
  // Edits and the caret's moves, for the marked row.
  SendMessageW(Memo1, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
  SetWindowSubclass(Memo1, PaneProc, 2, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK TForm1::PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                  DWORD_PTR form) {
  const LRESULT result = DefSubclassProc(pane, message, wParam, lParam);
  // The mark over what the control painted.
  if (message == WM_PAINT) reinterpret_cast<TForm1*>(form)->DrawPaneMark();
  return result;
}

void TForm1::DrawPaneMark() const {
  if (paneMark_ < 0) return;
  POINTL at{};
  SendMessageW(Memo1, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), paneMark_);
  RECT client{};
  GetClientRect(Memo1, &client);
  RECT row{client.left, at.y, client.right, at.y + paneLineHeight_};
  // A frame around the row's line, in the selection's colour: no part of
  // the text, nor of what the undo takes back.
  HDC dc = GetDC(Memo1);
  FrameRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
  InflateRect(&row, -1, -1);
  FrameRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
  ReleaseDC(Memo1, dc);
}

void TForm1::Unmark() {
  if (paneMark_ < 0) return;
  paneMark_ = -1;
  InvalidateRect(Memo1, nullptr, FALSE);
}

void TForm1::SetEdit1Text(const std::string& text) { SetWindowTextW(Edit1, Wide(text).c_str()); }

std::string TForm1::Edit2Text() { return Utf8FromWide(WindowText(Edit2)); }

void TForm1::SetEdit2Text(const std::string& text) { SetWindowTextW(Edit2, Wide(text).c_str()); }

void TForm1::FocusEdit2() { SetFocus(Edit2); }

int TForm1::RadioGroup1Index() {
  // The option shown selected, however it was selected.
  return SendMessageW(RadioButtons[0], BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
}

void TForm1::SetRadioGroup1Index(int index) {
  radioIndex_ = index == 0 ? 0 : 1;
  // BM_SETCHECK sends no click: the address stays.
  SendMessageW(RadioButtons[0], BM_SETCHECK, index == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageW(RadioButtons[1], BM_SETCHECK, index == 0 ? BST_UNCHECKED : BST_CHECKED, 0);
}

void TForm1::SetButton1Enabled(bool enabled) {
  // A disabled control keeps no focus: it moves on to open.
  if (!enabled && GetFocus() == Button1) SetFocus(Button2);
  if (!enabled && focus_ == Button1) focus_ = Button2;
  EnableWindow(Button1, enabled);
}

void TForm1::SetReportLines(const std::vector<ReportLine>& lines) {
  SendMessageW(ReportList, WM_SETREDRAW, FALSE, 0);
  SendMessageW(ReportList, LB_RESETCONTENT, 0, 0);
  // Wide enough to scroll to the end of the longest row, its icon in front.
  HDC dc = GetDC(ReportList);
  const HGDIOBJ old = SelectObject(dc, font_);
  LONG widest = 0;
  reportTips_.clear();
  reportRows_.clear();
  reportKinds_.clear();
  for (const ReportLine& line : lines) {
    reportRows_.push_back(Wide(line.text));
    reportTips_.push_back(Wide(design::ReportRowTip(line)));
    reportKinds_.push_back(line.kind);
    const std::wstring& row = reportRows_.back();
    SendMessageW(ReportList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SIZE size{};
    if (GetTextExtentPoint32W(dc, row.c_str(), static_cast<int>(row.size()), &size)) {
      widest = std::max(widest, size.cx);
    }
  }
  SelectObject(dc, old);
  ReleaseDC(ReportList, dc);
  const int iconRoom = GetSystemMetrics(SM_CXSMICON) + 2 * Scaled(kReportIconGap);
  SendMessageW(ReportList, LB_SETHORIZONTALEXTENT,
               static_cast<WPARAM>(iconRoom + widest + Scaled(design::kReportRowMargin)), 0);
  SendMessageW(ReportList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(ReportList, nullptr, TRUE);
  // A tooltip shown, or kept for the row under the mouse, told a row of the
  // rows replaced: it tells the new row there, if any.
  ShowTipOfRowUnderMouse();
}

void TForm1::ShowTipOfRowUnderMouse() {
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(ReportList, &point);
  RECT client{};
  GetClientRect(ReportList, &client);
  hoveredRow_ = -2;  // none yet: the tip is set below whatever row is there
  ReportHover(PtInRect(&client, point) ? MAKELPARAM(point.x, point.y) : MAKELPARAM(-1, -1));
}

void TForm1::MeasureReportRow(MEASUREITEMSTRUCT& item) const {
  // A line of the form's font, or the icon, with a pixel above and below.
  int text = 0;
  HDC dc = GetDC(window_);
  const HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  if (GetTextMetricsW(dc, &metrics)) text = metrics.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  item.itemHeight = static_cast<UINT>(
      std::max({Scaled(design::kReportRowHeight), text + 2, GetSystemMetrics(SM_CYSMICON) + 2}));
}

void TForm1::DrawReportRow(const DRAWITEMSTRUCT& item) const {
  if (item.itemID == static_cast<UINT>(-1)) {
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
    return;
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const std::size_t index = item.itemID;
  const int icon = GetSystemMetrics(SM_CXSMICON);
  const int gap = Scaled(kReportIconGap);
  const int height = item.rcItem.bottom - item.rcItem.top;
  if (index < reportKinds_.size()) {
    const HICON shown = reportIcons_[static_cast<std::size_t>(reportKinds_[index])];
    if (shown != nullptr) {
      DrawIconEx(item.hDC, item.rcItem.left + gap, item.rcItem.top + (height - icon) / 2, shown, icon, icon, 0,
                 nullptr, DI_NORMAL);
    }
  }
  if (index < reportRows_.size()) {
    const HGDIOBJ old = SelectObject(item.hDC, font_);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = item.rcItem;
    text.left += icon + 2 * gap;
    const std::wstring& row = reportRows_[index];
    DrawTextW(item.hDC, row.c_str(), static_cast<int>(row.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    SelectObject(item.hDC, old);
  }
  if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

LRESULT TForm1::PaneOffset(PanePlace place) const {
  // The control's lines are the rows: it does not wrap.
  const LRESULT lines = SendMessageW(Memo1, EM_GETLINECOUNT, 0, 0);
  if (place.row == 0) return 0;
  if (place.row > static_cast<std::size_t>(lines)) return GetWindowTextLengthW(Memo1);
  const LRESULT start = SendMessageW(Memo1, EM_LINEINDEX, static_cast<WPARAM>(place.row - 1), 0);
  if (start < 0) return GetWindowTextLengthW(Memo1);
  const auto length = static_cast<std::size_t>(SendMessageW(Memo1, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
  return start + static_cast<LRESULT>(std::min(place.column, length));
}

PanePlace TForm1::PanePlaceAt(LRESULT offset) const {
  const LRESULT line = SendMessageW(Memo1, EM_LINEFROMCHAR, static_cast<WPARAM>(offset), 0);
  const LRESULT start = SendMessageW(Memo1, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  return {static_cast<std::size_t>(line) + 1, static_cast<std::size_t>(std::max<LRESULT>(offset - start, 0))};
}

std::pair<PanePlace, PanePlace> TForm1::PaneSelection() {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(Memo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {PanePlaceAt(static_cast<LRESULT>(start)), PanePlaceAt(static_cast<LRESULT>(end))};
}

PanePlace TForm1::PaneCursor() {
  // The edit control keeps no anchor apart: the selection's end stands for
  // the cursor.
  return PaneSelection().second;
}

void TForm1::SelectPaneRange(PanePlace start, PanePlace end) {
  // The find dialog keeps the focus while it is in use; the pane shows its
  // selection without it (ES_NOHIDESEL).
  if (findDialog_ == nullptr || GetActiveWindow() != findDialog_) SetFocus(Memo1);
  SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(PaneOffset(start)), static_cast<LPARAM>(PaneOffset(end)));
  SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
}

void TForm1::ReplacePaneRange(PanePlace start, PanePlace end, std::u16string text) {
  // The edit control's rows end in CR LF; a replacement its undo takes back.
  std::wstring shown;
  shown.reserve(text.size() + text.size() / 16);
  for (const char16_t unit : text) {
    if (unit == u'\n') shown += L'\r';
    shown += static_cast<wchar_t>(unit);
  }
  SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(PaneOffset(start)), static_cast<LPARAM>(PaneOffset(end)));
  SendMessageW(Memo1, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(shown.c_str()));
  SendMessageW(Memo1, EM_SETMODIFY, TRUE, 0);
}

void TForm1::ShowFindDialog(bool replace, const FindRequest& request) {
  // One dialog at a time: the other kind closes first.
  if (findDialog_ != nullptr && findReplaces_ != replace) {
    DestroyWindow(findDialog_);
    findDialog_ = nullptr;
  }
  const auto copy = [](const std::u16string& text, wchar_t* buffer, std::size_t size) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = L'\0';
  };
  copy(request.pattern, findWhat_, std::size(findWhat_));
  copy(request.replacement, replaceWith_, std::size(replaceWith_));
  if (findDialog_ != nullptr) {
    SetDlgItemTextW(findDialog_, 1152, findWhat_);  // edt1, the find field
    if (replace) SetDlgItemTextW(findDialog_, 1153, replaceWith_);  // edt2
    SetActiveWindow(findDialog_);
    return;
  }
  find_ = FINDREPLACEW{};
  find_.lStructSize = sizeof(find_);
  find_.hwndOwner = window_;
  find_.Flags = FR_DOWN | (request.matchCase ? FR_MATCHCASE : 0) | (request.wholeWord ? FR_WHOLEWORD : 0);
  find_.lpstrFindWhat = findWhat_;
  find_.wFindWhatLen = static_cast<WORD>(std::size(findWhat_));
  find_.lpstrReplaceWith = replaceWith_;
  find_.wReplaceWithLen = static_cast<WORD>(std::size(replaceWith_));
  findReplaces_ = replace;
  findDialog_ = replace ? ReplaceTextW(&find_) : FindTextW(&find_);
}

void TForm1::FindDialogTold(const FINDREPLACEW& told) {
  if (told.Flags & FR_DIALOGTERM) {
    findDialog_ = nullptr;
    return;
  }
  const auto units = [](const wchar_t* text) {
    std::u16string out;
    for (; *text != L'\0'; ++text) out += static_cast<char16_t>(*text);
    return out;
  };
  const FindRequest request{units(told.lpstrFindWhat), units(told.lpstrReplaceWith),
                            (told.Flags & FR_MATCHCASE) != 0, (told.Flags & FR_WHOLEWORD) != 0};
  // The find dialog's Up and Down choose the direction of Find Next.
  FindAction action = (told.Flags & FR_DOWN) != 0 || findReplaces_ ? FindAction::Next : FindAction::Previous;
  if (told.Flags & FR_REPLACE) action = FindAction::Replace;
  if (told.Flags & FR_REPLACEALL) action = FindAction::ReplaceAll;
  navigation_.Act(request, action);
}

bool TForm1::TakeFindDialogMessage(MSG& msg) {
  return findDialog_ != nullptr && IsDialogMessageW(findDialog_, &msg);
}

bool TForm1::AskGoTo(std::string& answer) { return tobrin::ui::windows::AskGoTo(window_, answer); }

void TForm1::CreateStatusLine(HINSTANCE instance) {
  statusLine_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS,
                                0, 0, 0, 0, window_, nullptr, instance, nullptr);
  if (statusLine_ == nullptr) return;
  SendMessageW(statusLine_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  UpdateStatus();
  SetTimer(window_, kStatusTimer, 200, nullptr);
}

void TForm1::UpdateStatus() {
  if (statusLine_ == nullptr) return;
  Guard([&] {
    // The cursor's row alone, read from the control.
    const PanePlace cursor = PaneCursor();
    std::u16string row;
    const LRESULT start = SendMessageW(Memo1, EM_LINEINDEX, static_cast<WPARAM>(cursor.row - 1), 0);
    if (start >= 0) {
      const auto length = static_cast<std::size_t>(SendMessageW(Memo1, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
      std::wstring line(std::max<std::size_t>(length, 1), L'\0');
      line[0] = static_cast<wchar_t>(std::min<std::size_t>(line.size(), 0xFFFF));
      const auto got = static_cast<std::size_t>(
          SendMessageW(Memo1, EM_GETLINE, static_cast<WPARAM>(cursor.row - 1), reinterpret_cast<LPARAM>(line.data())));
      row.assign(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(std::min(got, length)));
    }
    const std::wstring text = Wide(StatusText(logic_, *this, row));
    if (text == statusShown_) return;
    statusShown_ = text;
    SetWindowTextW(statusLine_, text.c_str());
  });
}

// The menu bar.

HMENU TForm1::CreateMenuBar(HMENU& recentFiles) {
  HMENU bar = CreateMenu();
  for (const design::MenuDesign& shown : design::kMenus) {
    HMENU menu = CreatePopupMenu();
    for (const design::MenuItem& item : shown.items) {
      if (item.text == nullptr) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      const std::wstring text = Wide(MenuText(item.text));
      if (item.command == design::Command::RecentFiles) {
        recentFiles = CreatePopupMenu();
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(recentFiles), text.c_str());
        continue;
      }
      // The key shown after a tab; the keys themselves are TakeKey's.
      const std::string key = design::MenuKeyText(item.command);
      const std::wstring label = key.empty() ? text : text + L"\t" + Wide(key);
      AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kMenuCommandId + static_cast<int>(item.command)),
                  label.c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), Wide(MenuText(shown.title)).c_str());
  }
  return bar;
}

void TForm1::UpdateMenu(HMENU menu) {
  if (menu == recentFiles_) {
    // Listed anew each time it opens: the settings may have changed.
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    const std::vector<std::string> files = logic_.RecentFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
      AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kRecentFileId + static_cast<int>(i)),
                  Wide(RecentFileItemText(i, files[i])).c_str());
    }
    return;
  }
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (GetSubMenu(menu, i) == recentFiles_) {
      EnableMenuItem(menu, static_cast<UINT>(i),
                     MF_BYPOSITION | (logic_.CanRun(design::Command::RecentFiles) ? MF_ENABLED : MF_GRAYED));
      continue;
    }
    const UINT id = GetMenuItemID(menu, i);
    if (id == static_cast<UINT>(-1)) continue;  // a separator, a submenu
    const int item = static_cast<int>(id);
    if (item < kMenuCommandId || item >= kRecentFileId) continue;
    const auto command = static_cast<design::Command>(item - kMenuCommandId);
    EnableMenuItem(menu, id, MF_BYCOMMAND | (logic_.CanRun(command) ? MF_ENABLED : MF_GRAYED));
  }
}

void TForm1::MenuChosen(int id) {
  if (id >= kRecentFileId) {
    logic_.OpenRecentFile(static_cast<std::size_t>(id - kRecentFileId));
    return;
  }
  RunCommand(static_cast<design::Command>(id - kMenuCommandId));
}

void TForm1::ShowManual() {
  // The zip's manual, beside the program: in the window's language.
  Guard([&] {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
      if (length < program.size()) {
        program.resize(length);
        break;
      }
      program.resize(program.size() * 2);
    }
    const std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1);
    const bool japanese = tobrin::i18n::CatalogsInUse() && tobrin::i18n::CurrentLanguage() == tobrin::i18n::Language::Japanese;
    const std::wstring manual = folder + (japanese ? L"manual\\tobrin.ja.txt" : L"manual\\tobrin.txt");
    const auto opened = reinterpret_cast<INT_PTR>(
        ShellExecuteW(window_, L"open", manual.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= 32) ShowMessage(ManualMissingText(Utf8FromWide(manual)), MessageButtons::Ok, MessageAnswer::Ok);
  });
}
