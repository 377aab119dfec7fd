#pragma once

#include <string>
#include <string_view>

// The programs hold their messages in UTF-8; a user reads them in the
// encoding of their terminal: a Shift_JIS locale's terminal shows UTF-8 as
// mojibake, and so does a Japanese Windows console's code page (932) for a
// file that `type` prints.
namespace tobrin {

class MessageEncoding {
 public:
  // The user's. On POSIX systems the character set of the locale (LC_CTYPE,
  // after setlocale), with LF; UTF-8 where that is ASCII (the C locale, or
  // a locale that is not installed), as before, since a terminal that shows
  // the catalogs' UTF-8 there is the common case. On Windows the console's
  // output code page, or the ANSI code page without a console, with CR LF,
  // as Notepad and `type` read a file.
  static MessageEncoding User();

  // One by name: a character set that iconv knows ("SHIFT_JIS", "UTF-8")
  // on POSIX systems, a code page number ("932", "65001") on Windows. An
  // unknown one writes UTF-8.
  explicit MessageEncoding(std::string name, bool crLf = false);

  // True when Encode gives its text back as it is: UTF-8 with LF.
  bool KeepsText() const;

  // utf8 (LF line ends) in this encoding. A character the encoding lacks
  // shows as an escape, "\u2460" (beyond U+FFFF "\U0001F600"), and a byte
  // that is not UTF-8 as "\xFF": visible, never the bytes of another
  // encoding. Under CR LF, each LF becomes CR LF.
  std::string Encode(std::string_view utf8) const;

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  bool crLf_;
  bool utf8_;
};

}  // namespace tobrin
