// The window's program on Windows: no console; the command line read as the
// UTF-16 it came as, never through the ANSI code page.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "engine/io/windows/wide_text.h"
#include "engine/messages.h"
#include "i18n/translate.h"
#include "ui/form_design.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/registry_settings.h"

namespace {

std::wstring Wide(const std::string& utf8) { return tobrin::windows::WideFromUtf8(utf8); }

void Tell(const std::wstring& text, UINT icon) {
  MessageBoxW(nullptr, text.c_str(), Wide(tobrin::ui::kApplicationTitle).c_str(), MB_OK | icon);
}

// The files the command line names, in UTF-8; --help and --version show
// their text and an unknown option an error, each in a box, and then end the
// program with the status given.
bool ReadCommandLine(std::vector<std::string>& files, int& status) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return true;
  bool options = true;
  bool go = true;
  for (int i = 1; i < count && go; ++i) {
    const std::wstring argument = arguments[i];
    if (options && argument == L"--") {
      options = false;
    } else if (options && (argument == L"-h" || argument == L"--help" || argument == L"-?" ||
                           argument == L"/?")) {
      Tell(Wide(tobrin::i18n::Translate(tobrin::ui::design::kHelpText)), 0);
      status = 0;
      go = false;
    } else if (options && (argument == L"-V" || argument == L"-v" || argument == L"--version")) {
      Tell(Wide(std::string(tobrin::ui::kApplicationTitle) + ' ' + tobrin::ui::kApplicationVersion), 0);
      status = 0;
      go = false;
    } else if (options && argument.size() > 1 && argument[0] == L'-') {
      Tell(Wide(tobrin::Format(tobrin::i18n::Translate("unrecognized option %s"),
                               {"'" + tobrin::windows::Utf8FromWide(argument) + "'"})),
           MB_ICONSTOP);
      status = 1;
      go = false;
    } else {
      files.push_back(tobrin::windows::Utf8FromWide(argument));
    }
  }
  LocalFree(arguments);
  return go;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // The report list and --help in the user's language; the captions and the
  // design's message boxes keep their texts.
  tobrin::i18n::UseCatalogs(tobrin::i18n::ChosenLanguage(), tobrin::i18n::CatalogFolder(), false);
  std::vector<std::string> files;
  int status = 0;
  if (!ReadCommandLine(files, status)) return status;

  // The system's controls in their current look (the manifest asks for it).
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // What the window remembers, under the user's registry key.
  tobrin::ui::RegistrySettingsStore settings;
  Form1 = TForm1::Create(instance, &settings);
  if (Form1 == nullptr) {
    Tell(L"The window cannot be created.", MB_ICONSTOP);
    return 1;
  }
  ShowWindow(Form1->Handle(), show);
  UpdateWindow(Form1->Handle());
  // A file named on the command line opens as if chosen in the open dialog.
  Form1->OpenFiles(files);

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (Form1->TakeFindDialogMessage(msg) || Form1->TakeKey(msg) || IsDialogMessageW(Form1->Handle(), &msg)) {
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  delete Form1;
  Form1 = nullptr;
  return static_cast<int>(msg.wParam);
}
