/*
 * Prints the place, the condition and a printf-style message to stderr, then aborts, whether or
 * not NDEBUG is defined.
 */
#pragma once

// A broken property ends the fuzzer's run with the input saved as a crash.

#include <cstdio>
#include <cstdlib>

// The message arguments are evaluated only on failure. The do-while makes the macro one statement,
// so it works in an unbraced if with an else.
#define FUZZ_CHECK(condition, ...)                                                    \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: %s failed: ", __FILE__, __LINE__, #condition);     \
      std::fprintf(stderr, __VA_ARGS__);                                              \
      std::fputc('\n', stderr);                                                       \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)
