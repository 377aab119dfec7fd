#pragma once

namespace tobrin {

// What to do with a file that is not a regular file (a device, a FIFO, a
// socket): the command line reads and writes them as other programs do; the
// window refuses them, since it must never block on one.
enum class NonRegularFiles { Allow, Refuse };

}  // namespace tobrin
