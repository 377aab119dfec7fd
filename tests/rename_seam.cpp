// The C library's rename, as this test program's own: the same rename, with
// the hook of AfterRename (fault_support.h) run right after it. The
// program's own rename is found before the C library's, by the engine's
// code and by the C++ library's alike.

#include <fcntl.h>
#include <stdio.h>

#include <utility>

#include "fault_support.h"

namespace tobrin::testing {
namespace {

std::function<void(const std::string&)>* gThen = nullptr;

}  // namespace

AfterRename::AfterRename(std::function<void(const std::string& to)> then)
    : then_(std::move(then)) {
  gThen = &then_;
}

AfterRename::~AfterRename() { gThen = nullptr; }

}  // namespace tobrin::testing

extern "C" int rename(const char* from, const char* to) noexcept {
  const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
  if (result == 0 && tobrin::testing::gThen != nullptr) {
    // Its own renames go by.
    auto* then = std::exchange(tobrin::testing::gThen, nullptr);
    (*then)(to);
    tobrin::testing::gThen = then;
  }
  return result;
}
