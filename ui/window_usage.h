#pragma once

#include "i18n/translate.h"

namespace tobrin::ui {

// What tobrin --help shows, on Linux and Windows alike: one text of the
// catalogs, translated whole.
inline constexpr const char* kWindowUsage = i18n::N_(
    "Usage: tobrin [FILE]\n"
    "       tobrin --help | --version\n"
    "\n"
    "Opens the window of Tobrin, which converts the text of a line-numbered BASIC\n"
    "program into a Motorola S-record file (.mot) beside it.\n"
    "\n"
    "  FILE           a program text to open at the start (.txt, .rkn, .bas), as\n"
    "                 if chosen with open\n"
    "  -h, --help     show this text\n"
    "  -V, -v, --version  show the version\n"
    "\n"
    "See tobrin(1) for more (on Windows, manual\\tobrin.txt).\n");

}  // namespace tobrin::ui
