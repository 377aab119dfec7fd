/*
 * Puts /dev/null on whichever of descriptors 0 to 2 are closed at startup and records which, so
 * that later checks and the final close can tell them from inherited ones.
 */
#include "engine/io/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tobrin {

namespace {

bool gClosedAtStart[3] = {false, false, false};

}  // namespace

bool OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself, since every one below it is open.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    if (opened != fd) {
      const bool moved = ::dup2(opened, fd) == fd;
      ::close(opened);
      if (!moved) return false;
    }
    gClosedAtStart[fd] = true;
  }
  return true;
}

bool WasClosedAtStart(int fd) { return fd >= 0 && fd <= 2 && gClosedAtStart[fd]; }

int CloseStandardOutput() {
  // Descriptor 1 is then the /dev/null opened at the start, whose close has nothing to report.
  if (gClosedAtStart[STDOUT_FILENO]) return 0;
  if (::close(STDOUT_FILENO) == 0 || errno == EBADF) return 0;
  return errno;
}

}  // namespace tobrin
