/*
 * Builds radio buttons whose ids in the button group are their positions in items, so the checked
 * id is the selected index. A newly checked button, whether set by the user or by SetItemIndex,
 * reaches one idToggled handler, which moves the tab stop; the settingIndex_ flag decides whether
 * Clicked follows. Positions are computed by hand on each resize.
 */
#include "ui/radio_group.h"

#include <QRadioButton>
#include <QResizeEvent>

namespace tobrin::ui {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), columns_(columns) {
  for (int i = 0; i < items.size(); ++i) buttons_.addButton(new QRadioButton(items[i], this), i);
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    // A change of selection toggles two buttons, the old one off and the new one on; acting on
    // both would emit Clicked twice.
    if (!checked) return;
    LetTabReachTheSelectedOption();
    if (!settingIndex_) emit Clicked();
  });
}

void RadioGroup::SetItemIndex(int index) {
  settingIndex_ = true;
  if (QAbstractButton* button = buttons_.button(index)) button->setChecked(true);
  settingIndex_ = false;
}

void RadioGroup::LetTabReachTheSelectedOption() {
  for (QAbstractButton* button : buttons_.buttons()) {
    button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  LayOutButtons();
}

void RadioGroup::LayOutButtons() {
  // Equal columns below the caption; the group keeps its design size.
  const QList<QAbstractButton*> all = buttons_.buttons();
  // Rounded up, and filled column by column: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, so
  // item 4 lands in column 1, row 1.
  const int rows = (static_cast<int>(all.size()) + columns_ - 1) / columns_;
  const int top = 14, left = 8, right = 4, bottom = 4;
  const int columnWidth = (width() - left - right) / columns_;
  const int rowHeight = rows > 0 ? (height() - top - bottom) / rows : 0;
  for (int i = 0; i < all.size(); ++i) {
    all[i]->setGeometry(left + (i / rows) * columnWidth, top + (i % rows) * rowHeight,
                        columnWidth, rowHeight);
  }
}

}  // namespace tobrin::ui
