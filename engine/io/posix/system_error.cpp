#include "engine/io/system_error.h"

#include <cstring>

namespace tobrin {

std::string SystemErrorText(int error) { return std::strerror(error); }

}  // namespace tobrin
