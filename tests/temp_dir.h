#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "engine/io/utf8_path.h"

namespace tobrin::testing {

// A fresh folder for one test, removed with everything in it afterwards.
// Paths are UTF-8, as the programs take them.
class TempDir {
 public:
  TempDir() {
#if defined(_WIN32)
    // No mkdtemp: random names, tried until one is free.
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() /
              ("tobrin-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "tobrin-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
#endif
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(std::string_view name) const {
    return Utf8FromPath(path_ / PathFromUtf8(name));
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The names in a folder, to see that nothing was left behind.
inline std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(Utf8FromPath(entry.path().filename()));
  }
  return names;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(PathFromUtf8(path), std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tobrin::testing
