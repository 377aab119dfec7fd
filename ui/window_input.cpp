/*
 * Two event filters that see a watched widget's events before the widget does: one takes drags
 * that carry local files, the other turns a plain Enter into a button click. Watch installs the
 * filter; returning true ends an event there, while the events a filter does not take go on to the
 * widget.
 */
#include "ui/window_input.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <utility>

namespace tobrin::ui {

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    // From the URL's bytes: toLocalFile() turns a name that is not UTF-8
    // into one that names no file.
    if (url.isLocalFile()) {
      // A fully encoded path is plain ASCII, so toLatin1() loses nothing, and %E9 comes back as
      // the single byte 0xE9.
      files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    }
  }
  return files;
}

FileDropFilter::FileDropFilter(std::function<void(const std::vector<std::string>&)> dropped,
                               QObject* parent)
    : QObject(parent), dropped_(std::move(dropped)) {}

void FileDropFilter::Watch(QObject* widget) { widget->installEventFilter(this); }

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<std::string> files = LocalFiles(drop->mimeData());
      if (files.empty()) return QObject::eventFilter(watched, event);
      // Copy, never move: the source file stays where it is.
      if (drop->possibleActions() & Qt::CopyAction) drop->setDropAction(Qt::CopyAction);
      // Accepting the enter and move events as well is what lets Qt deliver the drop. accept()
      // keeps the action set above, where acceptProposedAction() would put the source's own back.
      drop->accept();
      if (event->type() == QEvent::Drop) dropped_(files);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

void EnterPressesButton::Watch(QAbstractButton* button) { button->installEventFilter(this); }

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Ctrl+Enter and the like are shortcuts; a held key presses once.
  const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (!enter || !plain) return QObject::eventFilter(watched, event);
  auto* button = static_cast<QAbstractButton*>(watched);
  // Repeats and a disabled button skip the click but still end the event, so the key goes no
  // further.
  if (!key->isAutoRepeat() && button->isEnabled()) button->click();
  return true;
}

}  // namespace tobrin::ui
