// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TransferDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/Pricing.h"
#include "transfer/Common.h"
#include "transfer/SheetWriter.h"
#include "ui/Commands.h"
#include "ui/QtDocumentHost.h"
#include "ui/VatSetting.h"

namespace kalvora::ui {

namespace {

// Builds and runs three modal dialogs over one open document: spreadsheet export, price import
// with a preview, and tender comparison. The constructors lay out their widgets with shared
// helpers, and reading, planning, comparing and writing are left to the transfer functions. Errors
// come back from those as text and are shown while the dialog stays open. In the import dialog,
// Preview fills source_ and sourcePath_, and accept applies source_ only while the path field
// still names it. In the comparison, Compare tags its rows with their kind and ApplyFilter hides
// rows by that tag, without reading the file again.
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }

// A path field with a button that opens the file dialog.
QLineEdit* PathRow(QWidget* dialog, QVBoxLayout* layout, const QString& label, bool save, const QString& filter) {
  layout->addWidget(new QLabel(label, dialog));
  auto* row = new QHBoxLayout;
  auto* path = new QLineEdit(dialog);
  path->setObjectName("Path");
  path->setMinimumWidth(420);
  auto* browse = new QPushButton("Durchsuchen ...", dialog);
  browse->setObjectName("Browse");
  // The captures are copies because the lambda runs long after PathRow has returned, when
  // references to label and filter would dangle. With the dialog as context object, the connection
  // ends when the dialog is destroyed.
  QObject::connect(browse, &QPushButton::clicked, dialog, [=] {
    const QString chosen = save ? QFileDialog::getSaveFileName(dialog, label, path->text(), filter)
                                : QFileDialog::getOpenFileName(dialog, label, path->text(), filter);
    // A cancelled file dialog returns an empty string, and the path already typed then stays.
    if (!chosen.isEmpty()) path->setText(chosen);
  });
  row->addWidget(path, 1);
  row->addWidget(browse);
  layout->addLayout(row);
  return path;
}

// QDialog::accept is virtual, so OK runs the override in SheetExportDialog or PriceImportDialog,
// and that override decides whether the dialog closes.
QDialogButtonBox* Buttons(QDialog* dialog, QVBoxLayout* layout, const QString& okText) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(okText);
  buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return buttons;
}

QTreeWidget* List(QWidget* parent, const QStringList& headers) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName("Changes");
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(true);
  // Lets the view measure one row instead of all, which keeps long lists fast; it requires that
  // all rows have the same height.
  list->setUniformRowHeights(true);
  list->header()->setStretchLastSection(true);
  list->setMinimumSize(640, 280);
  return list;
}

// The working file's path with another extension, for a first proposal.
QString Beside(const document::BidDocument& doc, const QString& extension) {
  const QString path = FromCorePath(doc.DocumentPath());
  if (path.isEmpty()) return QString();
  const QFileInfo info(path);
  // Only the last extension is replaced: "Los.1.kvr" with ".xlsx" proposes "Los.1.xlsx" in the
  // same directory.
  return info.dir().filePath(info.completeBaseName() + extension);
}

}  // namespace

SheetExportDialog::SheetExportDialog(document::BidDocument& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  setObjectName("TabellenExport");
  setWindowTitle("Tabellenkalkulation exportieren");
  auto* layout = new QVBoxLayout(this);
  path_ = PathRow(this, layout, "Datei (XLSX oder CSV):", true, "Excel-Arbeitsmappe (*.xlsx);;CSV-Datei (*.csv)");
  path_->setText(Beside(doc, ".xlsx"));
  longText_ = new QCheckBox("Langtexte in einer eigenen Spalte", this);
  longText_->setObjectName("Langtext");
  gaps_ = new QCheckBox("Bieterangaben als Zeilen zum Ausfüllen", this);
  gaps_->setObjectName("Bieterangaben");
  layout->addWidget(longText_);
  layout->addWidget(gaps_);
  auto* hint = new QLabel(
      "Die Tabelle enthält OZ, Kurztext, Menge, ME, EP und GB; nur die EP-Zellen sind zur Eingabe offen.\n"
      "Die Preise kommen mit \"Datei \u2192 Preise übernehmen ...\" zurück.",
      this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  Buttons(this, layout, "Exportieren");
}

void SheetExportDialog::accept() {
  QString path = path_->text().trimmed();
  if (path.isEmpty()) {
    QMessageBox::warning(this, windowTitle(), "Bitte eine Datei angeben.");
    return;
  }
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Another suffix is kept and ".xlsx" appended, so "Angebot.v2" becomes "Angebot.v2.xlsx". The
  // suffix was lowered for the test only, so "LV.CSV" passes and keeps its spelling.
  if (suffix != "xlsx" && suffix != "csv") path += ".xlsx";
  transfer::SheetOptions options;
  options.longText = longText_->isChecked();
  options.gaps = gaps_->isChecked();
  options.defaultVatRate = DefaultVatRate();
  std::string error;
  const std::string target = ToCorePath(path);
  // The suffix is taken again from the final path; by now it is either csv or xlsx, so whatever is
  // not csv goes to the XLSX writer.
  const bool written = QFileInfo(path).suffix().toLower() == "csv"
                           ? transfer::WriteSheetCsv(doc_.Tree(), target, options, error)
                           : transfer::WriteSheetXlsx(doc_.Tree(), target, options, error);
  if (!written) {
    QMessageBox::warning(this, windowTitle(), U(error));
    return;
  }
  // Puts back the name actually written, with trimming and an appended suffix, so PathField() is
  // right after the dialog has closed.
  path_->setText(path);
  QDialog::accept();
}

PriceImportDialog::PriceImportDialog(document::BidDocument& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  setObjectName("PreiseUebernehmen");
  setWindowTitle("Preise übernehmen");
  auto* layout = new QVBoxLayout(this);
  path_ = PathRow(this, layout, "Preise aus (Tabelle oder Angebot):", false,
                  "Tabellen und Angebote (*.xlsx *.ods *.csv *.d84 *.p84 *.x84 *.kvr);;Alle Dateien (*)");
  auto* preview = new QPushButton("Vorschau", this);
  preview->setObjectName("Preview");
  connect(preview, &QPushButton::clicked, this, &PriceImportDialog::Preview);
  connect(path_, &QLineEdit::returnPressed, this, &PriceImportDialog::Preview);
  layout->addWidget(preview, 0, Qt::AlignLeft);
  summary_ = new QLabel(this);
  summary_->setObjectName("Summary");
  summary_->setWordWrap(true);
  layout->addWidget(summary_);
  changes_ = List(this, {"OZ", "Feld", "bisher", "neu"});
  layout->addWidget(changes_, 1);
  Buttons(this, layout, "Übernehmen");
}

// Path and source are stored before the result is checked. After a failed read source_.ok is
// therefore false, and accept() cannot apply a source left from an earlier preview. The list is
// cleared first, so an error message never stands above old rows.
void PriceImportDialog::Preview() {
  changes_->clear();
  sourcePath_ = path_->text().trimmed();
  source_ = transfer::ReadPriceSource(ToCorePath(sourcePath_), doc_.Tree());
  if (!source_.ok) {
    summary_->setText(U(source_.error));
    return;
  }
  const transfer::PriceReport plan = transfer::PlanPrices(doc_.Tree(), source_);
  // Adds a top-level row such as "Abgelehnt (3)" for the caller to hang its entries under. A group
  // of up to 500 entries starts open, one of 501 starts collapsed.
  auto group = [&](const QString& title, std::size_t count) {
    auto* item = new QTreeWidgetItem(changes_, {QString("%1 (%2)").arg(title).arg(count)});
    item->setFirstColumnSpanned(true);
    item->setExpanded(count <= 500);
    return item;
  };
  // This group is added even without entries, so a source that changes nothing shows "Wird
  // übernommen (0)"; the groups below appear only when they have entries.
  QTreeWidgetItem* taken = group("Wird übernommen", plan.taken.size());
  taken->setData(0, Qt::UserRole, "taken");
  for (const auto& t : plan.taken) new QTreeWidgetItem(taken, {U(t.oz), U(t.field), U(t.before), U(t.after)});
  if (!plan.refused.empty()) {
    QTreeWidgetItem* g = group("Abgelehnt", plan.refused.size());
    // Row 0 stands for no row number and adds no prefix; row 12 puts "Zeile 12: " before the
    // reason.
    for (const auto& r : plan.refused)
      new QTreeWidgetItem(
          g, {U(r.oz), U(r.column), U(r.text), (r.row ? QString("Zeile %1: ").arg(r.row) : QString()) + U(r.reason)});
  }
  if (!plan.unmatched.empty()) {
    QTreeWidgetItem* g = group("Ohne Position im LV", plan.unmatched.size());
    for (const auto& u : plan.unmatched)
      new QTreeWidgetItem(g, {U(u.oz), U(u.id), u.row ? QString("Zeile %1").arg(u.row) : QString(), ""});
  }
  // The last two columns hold the tender's value and the source's value here, not an old and a new
  // one.
  if (!plan.differences.empty()) {
    QTreeWidgetItem* g = group("Abweichungen (bleiben wie im LV)", plan.differences.size());
    for (const auto& d : plan.differences) new QTreeWidgetItem(g, {U(d.oz), U(d.field), U(d.tender), U(d.source)});
  }
  if (!plan.withoutPrice.empty()) {
    QTreeWidgetItem* g = group("Danach ohne Preis", plan.withoutPrice.size());
    // Collapsed whatever its size, overriding the state that group() has just set.
    g->setExpanded(false);
    for (const auto& oz : plan.withoutPrice) new QTreeWidgetItem(g, {U(oz), "EP", "", ""});
  }
  // The fourth column is left out because List() lets the last section stretch over the remaining
  // width.
  for (int c = 0; c < 3; ++c) changes_->resizeColumnToContents(c);
  summary_->setText(QString("%1 Werte werden übernommen, %2 abgelehnt, %3 Zeilen ohne Position, %4 Abweichungen; "
                            "danach ohne Preis: %5 Positionen.")
                        .arg(plan.taken.size())
                        .arg(plan.refused.size())
                        .arg(plan.unmatched.size())
                        .arg(plan.differences.size())
                        .arg(plan.withoutPrice.size()));
  // Lays the dialog out at once instead of waiting for the event loop, since the new summary may
  // wrap onto more lines and need more height.
  layout()->activate();
}

void PriceImportDialog::accept() {
  // What is taken is what was previewed; a path typed since is previewed first.
  if (!source_.ok || sourcePath_ != path_->text().trimmed()) {
    // The dialog stays open even when this preview succeeds, so the user sees the changes and has
    // to press OK a second time to take them.
    Preview();
    return;
  }
  // Hands over the source that Preview read, not the plan it displayed, and keeps the resulting
  // report for Applied().
  applied_ = transfer::ApplyPrices(doc_, source_);
  QDialog::accept();
}

CompareDialog::CompareDialog(document::BidDocument& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  setObjectName("AusschreibungVergleichen");
  setWindowTitle("Ausschreibung vergleichen");
  auto* layout = new QVBoxLayout(this);
  path_ = PathRow(this, layout, "Frühere Fassung der Ausschreibung (Arbeitsdatei oder GAEB-Datei):", false,
                  "Arbeitsdateien und Ausschreibungen (*.kvr *.d83 *.p83 *.x83 *.d84 *.p84 *.x84);;Alle Dateien (*)");
  auto* row = new QHBoxLayout;
  auto* compare = new QPushButton("Vergleichen", this);
  compare->setObjectName("Compare");
  connect(compare, &QPushButton::clicked, this, &CompareDialog::Compare);
  connect(path_, &QLineEdit::returnPressed, this, &CompareDialog::Compare);
  row->addWidget(compare);
  row->addStretch(1);
  row->addWidget(new QLabel("Anzeigen:", this));
  filter_ = new QComboBox(this);
  filter_->setObjectName("Filter");
  // -1 lies below the change kinds and means no filter; ApplyFilter hides rows only for a kind of
  // 0 or more.
  filter_->addItem("Alle Änderungen", -1);
  filter_->addItem("Neu", transfer::TenderChange::kAdded);
  filter_->addItem("Entfallen", transfer::TenderChange::kRemoved);
  filter_->addItem("Menge geändert", transfer::TenderChange::kQuantity);
  filter_->addItem("Einheit geändert", transfer::TenderChange::kUnit);
  filter_->addItem("Text geändert", transfer::TenderChange::kText);
  // Connected after the items are added: the first addItem moves the current index from -1 to 0,
  // and that signal would call ApplyFilter while changes_ is still null.
  connect(filter_, &QComboBox::currentIndexChanged, this, &CompareDialog::ApplyFilter);
  row->addWidget(filter_);
  layout->addLayout(row);
  summary_ = new QLabel(this);
  summary_->setObjectName("Summary");
  summary_->setWordWrap(true);
  layout->addWidget(summary_);
  changes_ = List(this, {"OZ", "Änderung", "bisher", "jetzt"});
  changes_->setRootIsDecorated(false);
  layout->addWidget(changes_, 1);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  close->button(QDialogButtonBox::Close)->setText("Schließen");
  // The Close button has the reject role, so it emits rejected and there is no accepted case to
  // handle.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(close);
}

void CompareDialog::Compare() {
  changes_->clear();
  GaebTree older;
  std::string error;
  if (!transfer::ReadLv(ToCorePath(path_->text().trimmed()), older, error)) {
    summary_->setText(U(error));
    return;
  }
  // Indexed by the numeric value of the kind, so the order must follow the enum and a new kind
  // needs an entry here as well as in the filter box.
  static const char* const kNames[] = {"neu", "entfällt", "Menge", "Einheit", "Text"};
  // The argument order matters: the file is the older side and the open tender the newer one,
  // which decides what counts as added or removed.
  const std::vector<transfer::TenderChange> changes = transfer::CompareTenders(older, doc_.Tree());
  for (const transfer::TenderChange& c : changes) {
    auto* item = new QTreeWidgetItem(changes_, {U(c.shown), kNames[c.kind], U(c.before), U(c.after)});
    // Column 0 carries the kind as a number, which ApplyFilter compares with the data of the
    // selected filter entry.
    item->setData(0, Qt::UserRole, static_cast<int>(c.kind));
    item->setData(1, Qt::UserRole, QString(transfer::ChangeName(c.kind)));
  }
  for (int col = 0; col < 3; ++col) changes_->resizeColumnToContents(col);
  summary_->setText(changes.empty() ? QString("Keine Unterschiede.")
                                    : QString("%1 Änderungen gegenüber der früheren Fassung.").arg(changes.size()));
  // New rows start visible, so a filter chosen before this comparison has to be applied again. The
  // summary still counts all changes, including hidden ones.
  ApplyFilter();
}

void CompareDialog::ApplyFilter() {
  const int kind = filter_->currentData().toInt();
  for (int i = 0; i < changes_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = changes_->topLevelItem(i);
    item->setHidden(kind >= 0 && item->data(0, Qt::UserRole).toInt() != kind);
  }
}

// Each dialog lives on the stack and exec() blocks until it closes. The result is not needed,
// because accept() has done the work by then; other commands do nothing.
void RunTransferDialog(Command command, document::BidDocument& doc, QWidget* parent) {
  if (command == Command::kExportSheet) {
    SheetExportDialog dialog(doc, parent);
    dialog.exec();
  } else if (command == Command::kImportPrices) {
    PriceImportDialog dialog(doc, parent);
    dialog.exec();
  } else if (command == Command::kCompareTender) {
    CompareDialog dialog(doc, parent);
    dialog.exec();
  }
}

}  // namespace kalvora::ui
