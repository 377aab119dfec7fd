#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace tobrin::ui {

// A captioned group of radio buttons, laid out in columns, with one selected
// index. Clicked is emitted only when the user changes the selection.
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns,
             QWidget* parent = nullptr);

  int ItemIndex() const { return buttons_.checkedId(); }
  // Selects index without raising Clicked.
  void SetItemIndex(int index);
  QAbstractButton* Button(int index) const { return buttons_.button(index); }

 signals:
  void Clicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutButtons();
  // As in a native group: one tab stop, the selected option.
  void LetTabReachTheSelectedOption();

  QButtonGroup buttons_;
  int columns_;
  bool settingIndex_ = false;
};

}  // namespace tobrin::ui
