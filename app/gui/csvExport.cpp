/*
 * Exports the rows of a tree list as a CSV file the user picks: a header line from the column
 * titles, then one line per top-level item, every value quoted and every line ended with CRLF.
 * ExportListToCsv asks for the path, WriteListToCsvFile writes the file through QSaveFile and
 * shows an error box when that fails, and ListToCsv builds the bytes.
 */
#include "csvExport.h"

#include <QFileDialog>
#include <QSaveFile>
#include <QStringList>
#include <QTreeWidget>

#include "messageBoxes.h"
#include "messageStrings.h"

namespace olvenar {

namespace {

QString Quoted(QString text) {
  // Doubling inner quotes keeps a value like 6" screen in one cell for every CSV reader.
  text.replace(u'"', QStringLiteral("\"\""));
  // Every value is quoted, even a plain one, so commas and line breaks stay inside their cell:
  // ab,c gives "ab,c".
  return u'"' + text + u'"';
}

void AppendLine(QString& csv, const QStringList& values) {
  QStringList quoted;
  quoted.reserve(values.size());
  for (const QString& value : values)
    quoted.append(Quoted(value));
  csv += quoted.join(u',');
  csv += QStringLiteral("\r\n");
}

}  // namespace

QByteArray ListToCsv(const QTreeWidget& list) {
  const int columns = list.columnCount();
  QString csv;
  QStringList values;
  const QTreeWidgetItem* header = list.headerItem();
  for (int c = 0; c < columns; ++c)
    values.append(header->text(c));
  AppendLine(csv, values);
  // Only top-level items are written; child rows are never visited.
  for (int r = 0; r < list.topLevelItemCount(); ++r) {
    const QTreeWidgetItem* item = list.topLevelItem(r);
    values.clear();
    for (int c = 0; c < columns; ++c)
      values.append(item->text(c));
    AppendLine(csv, values);
  }
  // UTF-8 without a byte-order mark.
  return csv.toUtf8();
}

bool WriteListToCsvFile(const QTreeWidget& list, const QString& path, QWidget* parent,
                        MessageBoxes& boxes, TStrings& strings) {
  // The target is replaced only on commit, so a failed write leaves any earlier file at path as it
  // was.
  QSaveFile file(path);
  bool written = file.open(QIODevice::WriteOnly);
  if (written) {
    const QByteArray csv = ListToCsv(list);
    // A short write counts as failure, and commit is then skipped.
    written = file.write(csv) == csv.size() && file.commit();
  }
  if (!written) {
    // file.errorString carries the reason from whichever step failed: opening, writing or
    // committing.
    boxes.ShowError(parent, FillIn(strings.STR_FILE_NOT_WRITTEN(),
                                   {QDir::toNativeSeparators(path), file.errorString()}));
  }
  return written;
}

void ExportListToCsv(QTreeWidget* list, QWidget* parent, MessageBoxes& boxes, TStrings& strings) {
  if (list == nullptr) return;
  QFileDialog dialog(parent, QStringLiteral("Export to CSV"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*.*)")});
  // A name typed without an extension gets .csv added.
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return;
  WriteListToCsvFile(*list, files.first(), parent, boxes, strings);
}

}  // namespace olvenar
