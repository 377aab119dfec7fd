#include "engine/io/system_error.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

namespace tobrin {

namespace {

// text, in the locale's character set, as UTF-8, the programs' own; as it
// is where it cannot be read so (ASCII and UTF-8 pass as they are).
std::string Utf8FromLocale(const char* text) {
  const char* codeset = nl_langinfo(CODESET);
  const iconv_t converter = iconv_open("UTF-8", codeset);
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string utf8;
  char* in = const_cast<char*>(text);
  std::size_t inLeft = std::strlen(text);
  char buffer[512];
  bool read = true;
  while (inLeft > 0) {
    char* end = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(converter, &in, &inLeft, &end, &room);
    utf8.append(buffer, static_cast<std::size_t>(end - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      read = false;
      break;
    }
  }
  iconv_close(converter);
  return read ? utf8 : std::string(text);
}

}  // namespace

std::string SystemErrorText(int error) {
  // In the locale's language (glibc's catalogs): under a Shift_JIS locale,
  // in Shift_JIS.
  const int saved = errno;
  std::string text = Utf8FromLocale(std::strerror(error));
  errno = saved;
  return text;
}

}  // namespace tobrin
