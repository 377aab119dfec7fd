#include "engine/output_stream.h"

#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace tobrin {

// Hands one block at a time to the sink on a thread of its own.
class OutputStream::Writer {
 public:
  explicit Writer(ByteSink& sink) : sink_(sink), thread_([this] { Run(); }) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // The block must stay as it is until Wait returns.
  void Start(std::string_view block) {
    {
      const std::lock_guard lock(mutex_);
      block_ = block;
      busy_ = true;
    }
    changed_.notify_all();
  }

  // Waits until the sink took the last block; false once it refused one.
  // Passes on what the sink threw.
  bool Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
    return !refused_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return busy_ || stopping_; });
      if (!busy_) return;
      lock.unlock();
      bool written = false;
      std::exception_ptr thrown;
      try {
        written = sink_.Write(block_);
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      refused_ = refused_ || !written;
      thrown_ = thrown;
      busy_ = false;
      changed_.notify_all();
    }
  }

  ByteSink& sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string_view block_;
  bool busy_ = false;      // the sink is taking block_
  bool stopping_ = false;
  bool refused_ = false;   // the sink refused a block
  std::exception_ptr thrown_;
  std::thread thread_;     // last: it starts with every member above in place
};

OutputStream::OutputStream(ByteSink& sink) : sink_(sink) {
  buffers_[0] = std::make_unique_for_overwrite<char[]>(kBlockSize);
  buffer_ = buffers_[0].get();
}

OutputStream::~OutputStream() = default;

void OutputStream::Put(std::string_view text) {
  if (text.size() > kBlockSize - used_) PassOn();
  if (text.size() > kBlockSize) {
    WaitForWriter();
    if (!sink_.Write(text)) throw OutputFailed{};
    return;
  }
  std::memcpy(buffer_ + used_, text.data(), text.size());
  used_ += text.size();
}

void OutputStream::PassOn() {
  if (used_ == 0) return;
  if (writer_) {
    WaitForWriter();
  } else {
    buffers_[1] = std::make_unique_for_overwrite<char[]>(kBlockSize);
    writer_ = std::make_unique<Writer>(sink_);
  }
  writer_->Start(std::string_view(buffer_, used_));
  buffer_ = buffer_ == buffers_[0].get() ? buffers_[1].get() : buffers_[0].get();
  used_ = 0;
}

void OutputStream::WaitForWriter() {
  if (writer_ && !writer_->Wait()) throw OutputFailed{};
}

void OutputStream::Flush() {
  if (writer_) {
    PassOn();
    WaitForWriter();
    return;
  }
  // Output of one block or less: written here, no thread started.
  if (used_ == 0) return;
  const bool written = sink_.Write(std::string_view(buffer_, used_));
  used_ = 0;
  if (!written) throw OutputFailed{};
}

}  // namespace tobrin
