#include "cli/platform.h"

#include <langinfo.h>

#include <csignal>

namespace tobrin::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

ListingForm LocaleListingForm() { return ListingFormForCodeset(nl_langinfo(CODESET)); }

}  // namespace tobrin::cli
