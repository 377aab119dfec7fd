/*
 * Tells whether two UTF-8 paths lead to one existing file; a failed lookup counts as no.
 */
#include <filesystem>
#include <system_error>

#include "engine/io/output_path.h"
#include "engine/io/utf8_path.h"

namespace tobrin {

bool NamesSameFile(const std::string& first, const std::string& second) {
  std::error_code error;
  return std::filesystem::equivalent(PathFromUtf8(first), PathFromUtf8(second), error) && !error;
}

}  // namespace tobrin
