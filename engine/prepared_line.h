#pragma once

#include <cstddef>

namespace tobrin {

// How many bytes of a program line the conversion reads and stores at most:
// a line record's length byte counts no more. The listing writes its lines
// so that conversion reads them back within it.
inline constexpr std::size_t kMaxPreparedLine = 255;

}  // namespace tobrin
