#pragma once

#include <string>

#include "engine/io/file_stamp.h"

// The source file as the window last read or wrote it, looked at again to
// tell what another program did to it since: changed it, or removed it.
namespace tobrin::ui {

class SourceWatch {
 public:
  // What a look at the file found.
  enum class Seen {
    AsKnown,    // as the window read or wrote it, or a change the user kept
    Gone,       // no longer on disk, or no longer a file: the first look to see it, which tells it
    StillGone,  // gone, as told before
    Changed,    // written or replaced by another program
  };

  // The window read the file (or wrote it under a new name) as stamp: what
  // earlier looks found is forgotten.
  void TakeAsRead(const FileStamp& stamp);
  // The window saved the file, which is stamp now: a change left for now is
  // forgotten with the rest.
  void TakeAsSaved(const FileStamp& stamp);

  // Looks at path now, against the file as the window knows it.
  Seen LookAt(const std::string& path);
  // Whether the file the last look found gone is missing (else it is no
  // longer a file).
  bool SawItMissing() const { return seen_.state == FileStamp::State::Missing; }

  // The user keeps the pane's edits over the change the last look found:
  // it is not asked about again, and saving writes over it.
  void KeepEditsOverChange() { known_ = seen_; }
  // The user leaves the change the last look found for now.
  void LeaveChangeForNow() { left_ = seen_; }
  // Whether the change the last look found is one the user left for now.
  bool ChangeWasLeftForNow() const { return seen_ == left_; }

 private:
  FileStamp known_;  // the file as read or saved
  FileStamp seen_;   // the file as the last look found it
  FileStamp left_;   // a change the user left for now
  bool goneTold_ = false;
};

// Whether path names a file now: not gone, and not a folder or a device.
bool IsAFileNow(const std::string& path);

}  // namespace tobrin::ui
