#include "cli/platform.h"

#include <langinfo.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "cli/message_stream.h"

namespace tobrin::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {
  std::signal(SIGPIPE, SIG_IGN);
  // Under a Shift_JIS locale, say, the catalogs' texts, the program's text
  // that a message quotes and the system's reasons all in Shift_JIS.
  MessageEncoding encoding = MessageEncoding::User();
  if (!encoding.KeepsText()) {
    // Never destroyed: the standard streams are flushed once more after
    // every static object has gone, and std::cerr must still have its buffer.
    static MessageBuffer* const buffer = new MessageBuffer(EncodedWriter(stderr, std::move(encoding)));
    std::cerr.rdbuf(buffer);
  }
}

std::optional<bool> WriteToConsoleOutput(std::string_view) { return std::nullopt; }

ListingForm LocaleListingForm() { return ListingFormForCodeset(nl_langinfo(CODESET)); }

}  // namespace tobrin::cli
