#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/convert/output_stream.h"

namespace tobrin {

// An output file created (or emptied) for a run.
class OutputFile : public ByteSink {
 public:
  // Creates the file, or empties it when present. Throws FileError with the
  // "cannot be created" message.
  static OutputFile Create(const std::string& path);
  // The process's standard output, written but never closed or removed.
  static OutputFile StandardOutput();

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile() override;

  const std::string& Path() const { return path_; }

  bool Write(std::string_view bytes) override;
  // Closes the file; false when the system reports that not all went well.
  bool Close();
  // Closes the file and deletes it: what was written is known to be incomplete.
  void CloseAndRemove();

 private:
  OutputFile(int fd, std::string path, bool owned, bool removable);

  int fd_;
  std::string path_;
  bool owned_;      // ours to close
  bool removable_;  // a regular file that this run created or emptied
};

// Lets write fill output, then closes it. When a write or the close fails,
// or write throws, the partial file is deleted; a failed write or close
// becomes FileError "cannot be written" naming the file.
void WriteAndClose(OutputFile& output, const std::function<void(ByteSink&)>& write);

}  // namespace tobrin
