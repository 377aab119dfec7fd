#include "ui/windows/Unit1.h"

#include <commctrl.h>
#include <richedit.h>  // EM_REDO, which the pane takes as an edit control's redo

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
#include "ui/windows/dialogs.h"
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
constexpr UINT kLookAtSource = WM_APP + 2;
// The least size, set again after a resize below it has ended.
constexpr UINT kHoldLeastSize = WM_APP + 3;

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
  RECT frame{0, 0, MulDiv(design::kStartSize.width, dpi, 96), MulDiv(design::kStartSize.height, dpi, 96)};
  // The menu bar above the client area, which keeps the design's size.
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
  if (const auto size = StoredSize(*settings_, least.width, least.height)) {
    RECT frame{0, 0, Scaled(size->first), Scaled(size->second)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), GetMenu(window_) != nullptr, 0);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (const std::optional<int> split = StoredSplit(*settings_, design::kReportLeastHeight)) {
    split_.fixedHeight = *split;
  }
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
  Memo1 = create(WS_EX_CLIENTEDGE, L"EDIT", L"",
                 WS_TABSTOP | WS_GROUP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                     ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
                 kMemo1Id);
  SendMessageW(Memo1, WM_SETFONT, reinterpret_cast<WPARAM>(paneFont_), FALSE);
  // As large as the system allows (32,767 characters by default); the
  // logic refuses a text larger than it takes.
  SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);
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
  // LBS_NOTIFY: a double click goes to the row a report row names.
  ReportList = create(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                      WS_GROUP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, kReportListId);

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
      design::LayOut({MulDiv(client.right, 96, dpi_), MulDiv(client.bottom, 96, dpi_)}, split_, labelWidth_);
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
  // Everything drawn anew: bits copied from the old places leave gaps where
  // the window has just grown.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

RECT TForm1::LeastFrame() const {
  const design::Size least = design::LeastSize(labelWidth_);
  RECT frame{0, 0, Scaled(least.width), Scaled(least.height)};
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
  switch (message) {
    case WM_COMMAND:
      // A menu item: no control, code 0.
      if (lParam == 0 && HIWORD(wParam) == 0 && LOWORD(wParam) >= kMenuCommandId) {
        MenuChosen(LOWORD(wParam));
        return 0;
      }
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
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
  if (id == kReportListId) {
    if (code == LBN_DBLCLK) ActivateReportRow();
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
  if (msg.message != WM_KEYDOWN || (msg.hwnd != window_ && !IsChild(window_, msg.hwnd))) return false;
  const bool control = KeyDown(VK_CONTROL);
  const bool alt = KeyDown(VK_MENU);
  const bool shift = KeyDown(VK_SHIFT);
  const bool repeated = (msg.lParam & (1 << 30)) != 0;
  if (const design::KeyDesign* key = design::FindKey(DesignKey(msg.wParam), control, shift, alt)) {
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

MessageAnswer TForm1::ShowMessage(const std::string& text, MessageButtons buttons) {
  return win32::ShowMessage(window_, text, buttons);
}

void TForm1::ShowErrorBox(const std::string& text) { win32::ShowErrorBox(window_, text); }

bool TForm1::ExecuteOpenDialog(OpenDialog& dialog) { return win32::RunOpenDialog(window_, dialog); }

bool TForm1::ExecuteSaveDialog(std::string& fileName) { return win32::RunSaveDialog(window_, fileName); }

void TForm1::LoadPane(std::u16string text, std::size_t lineBreaks) {
  // The edit control's rows end in CR LF.
  std::wstring shown;
  shown.reserve(text.size() + lineBreaks);
  for (const char16_t unit : text) {
    if (unit == u'\n') shown += L'\r';
    shown += static_cast<wchar_t>(unit);
  }
  text = std::u16string();  // the memory back before the control takes its copy
  if (!SetWindowTextW(Memo1, shown.c_str())) {
    throw tobrin::Error(tobrin::ErrorKind::TooLarge, kTextTooLargeMessage);
  }
  // Its start shown.
  SendMessageW(Memo1, EM_SETSEL, 0, 0);
  SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
}

std::unique_ptr<PanePieces> TForm1::ReadPane() {
  const std::wstring text = WindowText(Memo1);
  return std::make_unique<WholeText>(std::u16string(text.begin(), text.end()));
}

void TForm1::ClearPane() { SetWindowTextW(Memo1, L""); }

bool TForm1::AskRenumbering(std::string& start, std::string& step, std::string& from, std::string& to) {
  return tobrin::ui::windows::AskRenumbering(window_, start, step, from, to);
}

void TForm1::EditPane(std::u16string text) {
  // The edit control's rows end in CR LF. A replacement of the whole text
  // that the control's undo takes back.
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
  const LRESULT length = SendMessageW(Memo1, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  SetFocus(Memo1);
  SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + length));
  SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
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
  // Wide enough to scroll to the end of the longest row.
  HDC dc = GetDC(ReportList);
  const HGDIOBJ old = SelectObject(dc, font_);
  LONG widest = 0;
  reportTips_.clear();
  hoveredRow_ = -1;
  for (const ReportLine& line : lines) {
    const std::wstring row = Wide(line.text);
    reportTips_.push_back(Wide(design::ReportRowTip(line)));
    SendMessageW(ReportList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SIZE size{};
    if (GetTextExtentPoint32W(dc, row.c_str(), static_cast<int>(row.size()), &size)) {
      widest = std::max(widest, size.cx);
    }
  }
  SelectObject(dc, old);
  ReleaseDC(ReportList, dc);
  SendMessageW(ReportList, LB_SETHORIZONTALEXTENT,
               static_cast<WPARAM>(widest + Scaled(design::kReportRowMargin)), 0);
  SendMessageW(ReportList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(ReportList, nullptr, TRUE);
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
    if (opened <= 32) ShowMessage(ManualMissingText(Utf8FromWide(manual)), MessageButtons::Ok);
  });
}
