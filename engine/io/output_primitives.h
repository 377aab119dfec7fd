#pragma once

// The few things the output policy (output_file.cpp) asks of the system,
// each a small step with no decision of its own: io/posix/ and io/windows/
// implement them, and a test may stand a fake in their place. Names are
// UTF-8 throughout; on Windows the system's names (full, \\?\ when long) are
// what LookAt gives, and the primitives turn them into wide text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/file_handle.h"
#include "engine/io/file_stamp.h"
#include "engine/io/non_regular_files.h"

namespace tobrin {

// The faults the policy finds itself and reports in the system's words.
enum class OutputFault {
  NoSuchFile,  // an empty destination names no file
  IsAFolder,   // the destination is a folder
  NotAFolder,  // what should be the new file's folder is something else
  BadHandle,   // nothing to write to or commit
};

// What a path is, as the output policy needs to know it.
enum class PathKind {
  Missing,  // nothing there yet (its folder may be missing too)
  Regular,  // a file on disk, replaced by a new one
  InPlace,  // a device, a FIFO, a socket, a pipe: written where it is
  Folder,
  Unknown,  // it could not be looked at; error says why
};

struct PathLook {
  PathKind kind = PathKind::Unknown;
  // Why it could not be looked at (Unknown), why it is missing (Missing), or
  // why the regular file there cannot be replaced; 0 otherwise.
  int error = 0;
  // Set for a file whose bytes writing it while it is read would lose (a
  // regular file, on POSIX systems a block device too): what "is it the
  // input?" compares.
  std::optional<FileIdentity> identity;
  // The system's name of what is written: a device opened in place, or the
  // file a new one replaces or is made as, links followed.
  std::string name;
  // name is where a symbolic link the user named leads.
  bool throughLink = false;
};

// An output the process already holds (standard output, /dev/fd/N).
struct HeldOutput {
  FileHandle handle = NoFileHandle();
  // Why nothing can be written through it (it was closed when the process
  // started); 0 when it can.
  int error = 0;
  std::optional<FileIdentity> identity;  // as PathLook's
};

// A file made, opened in place or given a name, or why not.
struct MadeFile {
  FileHandle handle = NoFileHandle();
  int error = 0;
  bool nameTaken = false;    // another file has the name: try another
  bool nothingReads = false; // a FIFO that nobody reads
};

class OutputPrimitives {
 public:
  virtual ~OutputPrimitives() = default;

  // The system's error number for a fault the policy finds.
  virtual int ErrorFor(OutputFault fault) const = 0;

  // Standard output for "-"; for other names (when nonRegular allows it)
  // a descriptor the process holds by a name such as /dev/fd/N. None for
  // any other name.
  virtual std::optional<HeldOutput> Held(const std::string& destination,
                                         NonRegularFiles nonRegular) = 0;
  // What destination is, links followed.
  virtual PathLook LookAt(const std::string& destination) = 0;
  // Of the files the input is known by (its name, or the handle it is read
  // through), none when it cannot be told.
  virtual std::optional<FileIdentity> IdentityOf(const std::string& path) = 0;
  virtual std::optional<FileIdentity> IdentityOf(FileHandle handle) = 0;

  // The folder that holds name (a system name from LookAt), and a name in it.
  virtual std::string FolderOf(const std::string& name) = 0;
  virtual std::string Join(const std::string& folder, std::string_view leaf) = 0;
  // What the folder a new file is to be made in is: Folder, or why not
  // (error set unless it is something else).
  virtual PathLook LookAtFolder(const std::string& folder) = 0;

  // Opens a device or pipe found by LookAt to write in place, never emptied
  // and never waiting: nothingReads when a FIFO has no reader.
  virtual MadeFile OpenInPlace(const std::string& name) = 0;
  // A new file in folder with no name yet, where the system has them; an
  // invalid handle otherwise.
  virtual FileHandle CreateUnnamed(const std::string& folder) = 0;
  // A new file of that name, only if none has it. On Windows it is marked
  // to go when closed, until Flush.
  virtual MadeFile CreateNamed(const std::string& name) = 0;
  // Gives an unnamed file a name (as CreateNamed: only if none has it).
  virtual MadeFile GiveName(FileHandle handle, const std::string& name) = 0;
  // The new file takes the permissions and owner of the one it replaces,
  // where the system keeps them on the file itself.
  virtual void KeepOwnership(FileHandle handle, const std::string& replaced) = 0;

  // Writes some of bytes: how many, or 0 with error set.
  virtual std::size_t WriteSome(FileHandle handle, std::string_view bytes, int& error) = 0;
  // Starts putting the length bytes from `from` of a new file on the disk
  // while more is written, so that Flush has less to wait for. A hint:
  // where the system takes none, nothing.
  virtual void StartPuttingOnDisk(FileHandle, std::uint64_t /*from*/, std::uint64_t /*length*/) {}
  // Puts what was written on the disk (and on Windows keeps the file when
  // closed): 0 or the system's reason.
  virtual int Flush(FileHandle handle) = 0;
  virtual int Close(FileHandle handle) = 0;
  // What the file open as handle is now, as StampOf(path) tells it.
  virtual FileStamp Stamp(FileHandle handle) = 0;
  // The new file takes target's place, on the disk: 0, or the reason, with
  // target then as it was.
  virtual int PutInPlace(const std::string& newFile, const std::string& target) = 0;
  virtual void Remove(const std::string& name) = 0;
};

// The system's own, for every output the programs write.
OutputPrimitives& SystemOutputPrimitives();

// This process's number, which new files' names start from so that two
// processes writing into one folder seldom try the same name.
unsigned ProcessNumber();

// The new file's name while it is not yet in place, for the handler that
// removes it when the process is stopped; null when there is none.
// Async-signal-safe.
const char* NewFileToRemove() noexcept;

}  // namespace tobrin
