/*
 * Builds the texts of the help boxes and the command names in them, translated on each call and
 * with no state kept here. The key list walks the design's key table and asks for the name of each
 * key's command, which is in turn cut out of that command's translated menu text.
 */
#include "ui/help_texts.h"

#include "engine/messages.h"
#include "i18n/translate.h"
#include "ui/form_paths.h"
#include "ui/form_view.h"

namespace tobrin::ui {

std::string MenuText(const char* msgid) { return i18n::Translate(msgid); }

std::string CommandName(design::Command command) {
  // Answered before the menus are searched, so a menu item for this command would not change its
  // name here.
  if (command == design::Command::OtherSide) return i18n::Translate("Between the Text and the Report");
  for (const design::MenuDesign& menu : design::kMenus) {
    for (const design::MenuItem& item : menu.items) {
      // Items without a text are passed over; the first item with the command gives the name.
      if (item.text == nullptr || item.command != command) continue;
      std::string text = MenuText(item.text);
      // "開く(&O)..." and "&Open...": the key's mark, in brackets or not, and the dots.
      if (const std::size_t at = text.find("(&"); at != std::string::npos && text.find(')', at) == at + 3) {
        // The four bytes "(&O)" go, which leaves "開く..." for the steps below.
        text.erase(at, 4);
      }
      std::string name;
      for (std::size_t i = 0; i < text.size(); ++i) {
        // A single & is dropped, while "&&" stands for one: "Cut && Paste" becomes "Cut & Paste".
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        if (text[i] == '&') ++i;
        name += text[i];
      }
      if (name.ends_with("...")) name.resize(name.size() - 3);
      return name;
    }
  }
  // A command that no menu item carries has an empty name; KeysText then shows its key alone.
  return {};
}

std::string KeysText() {
  std::string text = i18n::Translate("The window's keys:");
  text += '\n';
  for (const design::KeyDesign& key : design::kKeys) {
    text += '\n' + design::KeyText(key) + "  " + CommandName(key.command);
  }
  text += "\nAlt+F4  " + CommandName(design::Command::Close);
  return text;
}

std::string AboutText() {
  return Format(i18n::Translate("%s %s\n"
                                "Turns a line-numbered BASIC program into a Motorola S-record file "
                                "for the board, and back.\n"
                                "Copyright 2026 Tobrin maintainers. All rights reserved by the authors."),
                {kApplicationTitle, kApplicationVersion});
}

std::string ManualPagesText() {
  return i18n::Translate("The manual is the manual page tobrin(1); the command line's is tobrin-cli(1).\n"
                         "Read them in a terminal with: man tobrin");
}

std::string ManualMissingText(const std::string& path) {
  return Format(i18n::Translate("The manual is not where it was installed: %s"), {ShownName(path)});
}

}  // namespace tobrin::ui
