#pragma once

// Locales a test runs the program under, made from glibc's sources with
// localedef into the test's own folder (LOCPATH), so that no locale need be
// installed on the machine.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tobrin::testing {

// Makes the locale name (e.g. "ja_JP.SJIS") from the definition source and
// the character map charmap into folder. Nothing when this system cannot
// (no localedef, no sources): the caller skips, saying why.
inline std::optional<std::filesystem::path> MakeLocale(const std::filesystem::path& folder,
                                                       const std::string& name,
                                                       const std::string& source,
                                                       const std::string& charmap) {
  const std::filesystem::path made = folder / name;
  // -c: Shift_JIS is not ASCII at 0x5C and 0x7E, which localedef warns of.
  const std::string command = "localedef -c -i " + source + " -f " + charmap + " '" +
                              made.string() + "' >/dev/null 2>&1";
  std::system(command.c_str());
  if (!std::filesystem::exists(made / "LC_CTYPE")) return std::nullopt;
  return made;
}

}  // namespace tobrin::testing
