// SPDX-License-Identifier: GPL-3.0-or-later
// The column dialog of the LV table ("Anzeigeeigenschaften der Tabellenspalten"): one row per
// column definition with its header, its place in the order (typed) and whether it is shown
// (toggled by a click or the space bar); "Standard" restores the definitions' own order and
// visibility, "OK" stores the choice as the table's layout.
#pragma once

#include <QDialog>

#include "presentation/TableLayout.h"

class QTableWidget;

namespace kalvora::ui {

class ColumnDialog : public QDialog {
  Q_OBJECT
 public:
  ColumnDialog(document::UserSettings& settings, const presentation::TableColumns& columns, QWidget* parent);

  const presentation::ColumnChoices& Choices() const { return choices_; }
  QTableWidget* Grid() const { return grid_; }

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Rewrites every row from the list.
  void Fill();
  void Toggle(int row);
  // Half of the grid's width for the headers, a quarter each for order and visibility.
  void SizeColumns();
  void OnItemChanged(int row, int column);

  document::UserSettings& settings_;
  const presentation::TableColumns& columns_;
  presentation::ColumnChoices choices_;
  QTableWidget* grid_ = nullptr;
  bool filling_ = false;
};

}  // namespace kalvora::ui
