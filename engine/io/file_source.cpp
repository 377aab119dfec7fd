/*
 * Builds the error for an oversized input, putting the byte limit in its reason.
 */
#include "engine/io/file_source.h"

#include "engine/error.h"
#include "engine/messages.h"

namespace tobrin {

FileTooLarge TooLarge(const std::string& path, std::size_t maxBytes) {
  return FileTooLarge(CannotOpenMessage(path), "larger than " + std::to_string(maxBytes) + " bytes");
}

}  // namespace tobrin
