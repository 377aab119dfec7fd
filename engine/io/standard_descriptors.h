#pragma once

namespace tobrin {

// Opens each of descriptors 0 to 2 that is closed on /dev/null, so that no
// file the program opens later takes its number and receives the messages or
// the output meant for it. To be called first thing in main. False when
// /dev/null could not be opened; the program should then stop. On Windows,
// where a new file never takes a standard handle's place, it only notes
// which standard handles the process was started without.
bool OpenClosedStandardDescriptors();

// Whether descriptor fd (0 to 2) was closed when OpenClosedStandardDescriptors
// ran: reading or writing it fails with EBADF, as it would have, rather than
// reading nothing or writing into /dev/null without a word.
bool WasClosedAtStart(int fd);

// Closes standard output, the last thing before the program ends: 0, or the
// system's error number (a Win32 code on Windows) when the close failed, as
// it can for a write the system reports only then (a network file system, a
// full disk under delayed allocation). A descriptor that was closed at the
// start, or is closed already, is no failure.
int CloseStandardOutput();

}  // namespace tobrin
