#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tobrin {

// Where the record text finally goes. Write returns false when the bytes
// could not all be written.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
};

// Collects the records in memory: for tests, fuzzing and benchmarks.
class MemorySink : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    text_.append(bytes);
    return true;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Thrown by OutputStream when its sink refuses a write; the run turns it into
// the user's "cannot be written" error.
struct OutputFailed {};

// The run's OutStream: record text is formed here and handed to the sink in
// large blocks, never a piece at a time.
class OutputStream {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  explicit OutputStream(ByteSink& sink);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  void Put(char c) { Put(std::string_view(&c, 1)); }
  void Put(std::string_view text);

  // For a writer that forms its text in place: room for count bytes (at most
  // kBlockSize) behind what was collected. Commit then keeps the first used
  // of them. Throws OutputFailed.
  char* Room(std::size_t count) {
    if (count > kBlockSize - used_) Flush();
    return buffer_.get() + used_;
  }
  void Commit(std::size_t used) { used_ += used; }

  // Hands everything collected so far to the sink. Throws OutputFailed.
  void Flush();

 private:
  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;  // kBlockSize bytes
  std::size_t used_ = 0;
};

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

// Writes into output through an OutputStream, then closes it. When a write
// or the close fails, or write throws, the partial file is deleted; a failed
// write or close becomes FileError "cannot be written" naming the file.
void WriteAndClose(OutputFile& output, const std::function<void(OutputStream&)>& write);

}  // namespace tobrin
