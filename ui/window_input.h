#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QMimeData;

namespace tobrin::ui {

// The local files that a drag carries, in its order, as the file system's
// bytes; empty when it carries none (text alone, or web addresses), which is
// then ordinary editing.
std::vector<std::string> LocalFiles(const QMimeData* data);

// Takes drags of files over the widgets it watches and hands the dropped
// files on. Other drags pass to the widget, so dropped text is edited as usual.
class FileDropFilter : public QObject {
 public:
  FileDropFilter(std::function<void(const std::vector<std::string>&)> dropped, QObject* parent);
  // Watches widget: drags of files onto it are taken here.
  void Watch(QObject* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::vector<std::string>&)> dropped_;
};

// Enter or Return on the focused push button presses it, as Space does,
// without making it a default button: Enter elsewhere still starts nothing.
class EnterPressesButton : public QObject {
 public:
  explicit EnterPressesButton(QObject* parent) : QObject(parent) {}
  void Watch(QAbstractButton* button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tobrin::ui
