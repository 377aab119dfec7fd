/*
 * Stamps the source file anew and compares it with the stamp last taken over, telling a
 * disappearance apart from a change.
 */
#include "ui/file_watch.h"

namespace tobrin::ui {

void SourceWatch::TakeAsRead(const FileStamp& stamp) {
  known_ = stamp;
  left_ = {};
  goneTold_ = false;
}

void SourceWatch::TakeAsSaved(const FileStamp& stamp) {
  known_ = stamp;
  left_ = {};
}

SourceWatch::Seen SourceWatch::LookAt(const std::string& path) {
  seen_ = StampOf(path);
  // Compared before the state is looked at, so an absence already kept counts as known.
  if (seen_ == known_) return Seen::AsKnown;
  if (seen_.state != FileStamp::State::File) {
    if (goneTold_) return Seen::StillGone;
    goneTold_ = true;
    return Seen::Gone;
  }
  goneTold_ = false;
  return Seen::Changed;
}

bool IsAFileNow(const std::string& path) { return StampOf(path).state == FileStamp::State::File; }

}  // namespace tobrin::ui
