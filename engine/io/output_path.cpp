#include "engine/io/output_path.h"

#include <filesystem>

namespace tobrin {

std::string_view ExtensionOf(std::string_view sourcePath) {
  // Byte by byte is safe for UTF-8 paths: no byte of a multi-byte character
  // is ".", "/" or "\\" (Windows' own separator). Dots that start a name are
  // part of it, so that .prog gives .prog.mot and not a .mot shared by every
  // dotfile.
  std::size_t extension = sourcePath.size();
  bool nameStart = true;
  for (std::size_t i = 0; i < sourcePath.size(); ++i) {
    if (sourcePath[i] == '/' || sourcePath[i] == std::filesystem::path::preferred_separator) {
      extension = sourcePath.size();
      nameStart = true;
    } else if (sourcePath[i] != '.') {
      nameStart = false;
    } else if (!nameStart) {
      extension = i;
    }
  }
  return sourcePath.substr(extension);
}

std::string OutputPathFor(std::string_view sourcePath) {
  std::string output(sourcePath.substr(0, sourcePath.size() - ExtensionOf(sourcePath).size()));
  output += ".mot";
  return output;
}

}  // namespace tobrin
