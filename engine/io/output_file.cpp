#include "engine/io/output_file.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/error.h"
#include "engine/io/system_error.h"
#include "engine/messages.h"
#include "i18n/translate.h"

// The output policy, the same on every system: what is written in place and
// what through a new file, what is refused, and how the new file takes the
// old one's place or goes. Each step it takes of the system is one of the
// primitives in output_primitives.h.
namespace tobrin {

namespace {

// The name of the new file while it has one and is not yet in place, for the
// handler that removes it when the process is stopped; one output at a time
// is written. Room for the longest name Windows takes (32767 UTF-16 units)
// in UTF-8.
char gNewFileName[3 * 32768];
std::atomic<bool> gHasNewFileName{false};

void RememberNewFile(const std::string& name) {
  if (name.size() >= sizeof gNewFileName) return;
  gHasNewFileName = false;
  std::memcpy(gNewFileName, name.c_str(), name.size() + 1);
  gHasNewFileName = true;
}

void ForgetNewFile() { gHasNewFileName = false; }

// Refuses to write a file whose bytes would be lost (written, when known)
// when it is the input (read, when known): the input would be emptied or
// added to before it is read.
void RefuseInput(const std::optional<FileIdentity>& written, const std::optional<FileIdentity>& read,
                 const std::string& destination) {
  if (written && read && *written == *read) {
    throw SameFileError(i18n::Translate(kSameFileMessage.data()) + std::string(": ") +
                        destination);
  }
}

// A short name, of the same length whatever the output is called, for the
// new file: a name beside a long one must not be too long itself.
std::string NewFileName(unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const unsigned tag = ProcessNumber() * 2654435761u + counter++ * 40503u + attempt;
  char name[32];
  std::snprintf(name, sizeof name, ".tobrin-new-%08x", tag);
  return name;
}

// Gives the new file a free name in folder: make makes it under that name,
// other names are tried while one is taken. The name, or empty with error
// telling why none could be made.
template <typename Make>
std::string NameIn(OutputPrimitives& system, const std::string& folder, Make make, int& error) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = system.Join(folder, NewFileName(attempt));
    const MadeFile made = make(name);
    if (made.error == 0) {
      RememberNewFile(name);
      return name;
    }
    error = made.error;
    if (!made.nameTaken) break;
  }
  return {};
}

}  // namespace

const char* NewFileToRemove() noexcept { return gHasNewFileName ? gNewFileName : nullptr; }

OutputFile::OutputFile(OutputPrimitives& system, FileHandle handle, std::string path, bool owned)
    : system_(&system), handle_(handle), path_(std::move(path)), owned_(owned) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : system_(other.system_),
      handle_(std::exchange(other.handle_, NoFileHandle())),
      path_(std::move(other.path_)),
      owned_(other.owned_),
      target_(std::move(other.target_)),
      replaces_(other.replaces_),
      tempName_(std::exchange(other.tempName_, {})),
      error_(other.error_),
      written_(other.written_),
      onTheirWay_(other.onTheirWay_),
      stamp_(other.stamp_) {}

OutputFile::~OutputFile() { Discard(); }

OutputFile OutputFile::StandardOutput() {
  OutputPrimitives& system = SystemOutputPrimitives();
  return Held(system, *system.Held("-", NonRegularFiles::Allow), "-");
}

OutputFile OutputFile::Held(OutputPrimitives& system, const HeldOutput& held, const std::string& path) {
  OutputFile file(system, held.handle, path, false);
  // Closed when the program started: what is written would be lost.
  file.error_ = held.error;
  return file;
}

OutputFile OutputFile::Open(const std::string& destination, const std::string& mustNotBe,
                            NonRegularFiles nonRegular) {
  return Open(destination, mustNotBe, nonRegular, SystemOutputPrimitives());
}

OutputFile OutputFile::Open(const std::string& destination, const std::string& mustNotBe,
                            NonRegularFiles nonRegular, OutputPrimitives& system) {
  return Open(destination,
              mustNotBe.empty() ? std::nullopt : system.IdentityOf(mustNotBe), nonRegular, system);
}

OutputFile OutputFile::Open(const std::string& destination, const FileSource& mustNotBe,
                            NonRegularFiles nonRegular) {
  OutputPrimitives& system = SystemOutputPrimitives();
  return Open(destination, system.IdentityOf(mustNotBe.Handle()), nonRegular, system);
}

OutputFile OutputFile::Open(const std::string& destination, const std::optional<FileIdentity>& mustNotBe,
                            NonRegularFiles nonRegular, OutputPrimitives& system) {
  const auto cannotCreate = [&](int error) {
    return FileError(CannotCreateMessage(destination), SystemErrorText(error));
  };
  // An empty name names no file; it must not be taken for any other.
  if (destination.empty()) throw cannotCreate(system.ErrorFor(OutputFault::NoSuchFile));

  if (const std::optional<HeldOutput> held = system.Held(destination, nonRegular)) {
    // Whatever the shell opened there, the input included (1<>p.txt, >>p.txt).
    RefuseInput(held->identity, mustNotBe, destination);
    return Held(system, *held, destination);
  }

  const PathLook look = system.LookAt(destination);
  RefuseInput(look.identity, mustNotBe, destination);
  switch (look.kind) {
    case PathKind::Unknown:
      throw cannotCreate(look.error);
    case PathKind::Folder:
      throw cannotCreate(system.ErrorFor(OutputFault::IsAFolder));
    case PathKind::InPlace: {
      if (nonRegular == NonRegularFiles::Refuse) {
        throw FileError(CannotCreateMessage(destination), "not a regular file");
      }
      // Written in place, never emptied first. A FIFO that nobody reads
      // would block the open, so it is refused instead.
      const MadeFile device = system.OpenInPlace(look.name);
      if (device.nothingReads) {
        throw FileError(CannotCreateMessage(destination), "nothing reads this FIFO");
      }
      if (device.error != 0) throw cannotCreate(device.error);
      return OutputFile(system, device.handle, destination, true);
    }
    case PathKind::Regular:
      // Replacing it would fail at the end; refused before anything is converted.
      if (look.error != 0) throw cannotCreate(look.error);
      break;
    case PathKind::Missing:
      break;
  }

  // A regular file, or none yet. A symbolic link keeps pointing at its
  // target, which is what gets replaced, or made when the link dangles, as
  // the shell's > makes it.
  const std::string folder = system.FolderOf(look.name);
  const bool exists = look.kind == PathKind::Regular;
  if (!exists) {
    // Refused before anything is converted, naming the path that cannot be
    // made, and the link that leads there.
    const PathLook there = system.LookAtFolder(folder);
    int error = 0;
    if (there.kind == PathKind::Missing || there.kind == PathKind::Unknown) {
      error = there.error;
    } else if (there.kind != PathKind::Folder) {
      error = system.ErrorFor(OutputFault::NotAFolder);
    }
    if (error != 0) {
      if (!look.throughLink) throw cannotCreate(error);
      throw FileError(CannotCreateMessage(look.name),
                      SystemErrorText(error) + " (the link " + destination + " points there)");
    }
  }

  // Unnamed where the system allows: nothing is left behind even when the
  // process is killed.
  OutputFile file(system, system.CreateUnnamed(folder), destination, true);
  file.replaces_ = exists;
  file.target_ = look.name;
  if (!IsOpen(file.handle_)) {
    int error = 0;
    file.tempName_ = NameIn(system, folder, [&](const std::string& name) {
      const MadeFile made = system.CreateNamed(name);
      file.handle_ = made.handle;
      return made;
    }, error);
    if (file.tempName_.empty()) throw cannotCreate(error);
  }
  if (exists) system.KeepOwnership(file.handle_, look.name);
  return file;
}

namespace {

// How much of a new file is written before the disk is asked to take it.
constexpr std::uint64_t kPieceOnItsWay = std::uint64_t{4} << 20;

}  // namespace

bool OutputFile::Write(std::string_view bytes) {
  if (!IsOpen(handle_) || error_ != 0) return false;
  while (!bytes.empty()) {
    int error = 0;
    const std::size_t count = system_->WriteSome(handle_, bytes, error);
    if (error != 0) {
      error_ = error;
      return false;
    }
    bytes.remove_prefix(count);
    written_ += count;
  }
  // A new file goes to the disk as it is written, not all at the end: the
  // sync before it takes the destination's place then waits for the last
  // piece alone, as the run goes on meanwhile.
  if (!target_.empty() && written_ - onTheirWay_ >= kPieceOnItsWay) {
    system_->StartPuttingOnDisk(handle_, onTheirWay_, written_ - onTheirWay_);
    onTheirWay_ = written_;
  }
  return true;
}

void OutputFile::Commit() {
  const auto cannotWrite = [&](int error) {
    return FileError(CannotWriteMessage(path_), SystemErrorText(error));
  };
  if (!IsOpen(handle_)) throw cannotWrite(system_->ErrorFor(OutputFault::BadHandle));
  if (error_ != 0) throw cannotWrite(error_);
  if (target_.empty()) {
    // Written in place: only the close is left.
    stamp_ = system_->Stamp(handle_);
    const FileHandle handle = std::exchange(handle_, NoFileHandle());
    if (owned_) {
      if (const int error = system_->Close(handle); error != 0) throw cannotWrite(error);
    }
    return;
  }
  if (tempName_.empty()) {
    // An unnamed file gets a name beside the target, then takes its place.
    int error = 0;
    tempName_ = NameIn(*system_, system_->FolderOf(target_), [&](const std::string& name) {
      return system_->GiveName(handle_, name);
    }, error);
    if (tempName_.empty()) throw cannotWrite(error);
  }
  // On the disk before it takes the old file's place: a power cut right
  // after "done" must not leave an empty file where the old one was.
  if (const int error = system_->Flush(handle_); error != 0) throw cannotWrite(error);
  // Taken from the file itself: once it is in place, the name may already
  // lead to another program's file.
  const FileStamp stamp = system_->Stamp(handle_);
  if (const int error = system_->Close(std::exchange(handle_, NoFileHandle())); error != 0) {
    throw cannotWrite(error);
  }
  // Failing, it leaves the target as it was; the new file goes with Discard.
  if (const int error = system_->PutInPlace(tempName_, target_); error != 0) throw cannotWrite(error);
  tempName_.clear();
  target_.clear();
  ForgetNewFile();
  stamp_ = stamp;
}

void OutputFile::Discard() noexcept {
  if (IsOpen(handle_)) {
    // A new file marked to go when closed (Windows) goes now.
    if (owned_) system_->Close(handle_);
    handle_ = NoFileHandle();
  }
  if (!tempName_.empty()) {
    system_->Remove(tempName_);
    tempName_.clear();
    ForgetNewFile();
  }
}

void WriteAndClose(OutputFile& output, const std::function<void(ByteSink&)>& write) {
  WriteAndCloseIf(output, [&](ByteSink& sink) {
    write(sink);
    return true;
  });
}

bool WriteAndCloseIf(OutputFile& output, const std::function<bool(ByteSink&)>& write) {
  try {
    if (!write(output)) {
      // Written in place, it is out: only the close is left.
      if (output.WritesInPlace()) {
        output.Commit();
      } else {
        output.Discard();
      }
      return false;
    }
    output.Commit();
    return true;
  } catch (const OutputFailed&) {
    const int error = output.WriteError();
    output.Discard();
    throw FileError(CannotWriteMessage(output.Path()),
                    error != 0 ? SystemErrorText(error) : std::string());
  } catch (...) {
    output.Discard();
    throw;
  }
}

}  // namespace tobrin
