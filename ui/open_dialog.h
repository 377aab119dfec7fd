#pragma once

#include <string>
#include <vector>

namespace tobrin::ui {

// The file-open dialog's settings, which every front end's dialog shows. It
// keeps the last chosen file and filter entry for the life of the program.
class OpenDialog {
 public:
  // "description|patterns|description|patterns...", patterns separated by
  // ";". UTF-8.
  std::string Filter;
  int FilterIndex = 1;  // counted from 1, as in the filter text
  // The platform's file-name bytes.
  std::string FileName;

  struct Entry {
    std::string description;
    std::vector<std::string> patterns;  // "*.*" means every file, names without a dot included
  };
  // The filter's entries, in order.
  std::vector<Entry> Entries() const;
};

}  // namespace tobrin::ui
