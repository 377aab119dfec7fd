#include <iconv.h>
#include <langinfo.h>

#include <cerrno>

#include "engine/io/message_encoding.h"
#include "engine/io/message_encoding_system.h"

namespace tobrin {

namespace system_encoding {

const std::string_view kUtf8Name = "UTF-8";

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsUtf8(const std::string& name) {
  return SameIgnoringCase(name, "UTF-8") || SameIgnoringCase(name, "UTF8");
}

bool Known(const std::string& name) {
  const iconv_t converter = iconv_open(name.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(converter);
  return true;
}

std::size_t EncodeUpToMissing(const std::string& name, std::string_view utf8, std::string& out) {
  // One converter kept for the encoding last asked for: a run writes every
  // line in the same one, and opening it for each would take longer than
  // the line.
  thread_local std::string convertsTo;
  thread_local iconv_t converter = reinterpret_cast<iconv_t>(-1);
  if (converter == reinterpret_cast<iconv_t>(-1) || convertsTo != name) {
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    converter = iconv_open(name.c_str(), "UTF-8");
    convertsTo = name;
  }
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char buffer[1024];
  while (true) {
    char* end = buffer;
    std::size_t room = sizeof buffer;
    // Without //TRANSLIT, a character the encoding lacks stops it (EILSEQ)
    // where it stands, rather than passing as a look-alike or "?".
    const std::size_t done = iconv(converter, &in, &inLeft, &end, &room);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    if (done != static_cast<std::size_t>(-1) || errno != E2BIG) break;
  }
  // Back to the initial shift state, for an encoding that has them
  // (ISO-2022-JP), before the stand-in's ASCII and the next text.
  char* end = buffer;
  std::size_t room = sizeof buffer;
  iconv(converter, nullptr, nullptr, &end, &room);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
  return utf8.size() - inLeft;
}

}  // namespace system_encoding

MessageEncoding MessageEncoding::User() {
  const std::string codeset = nl_langinfo(CODESET);
  if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII") {
    return MessageEncoding("UTF-8");
  }
  return MessageEncoding(codeset);
}

}  // namespace tobrin
