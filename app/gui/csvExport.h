// The CSV export of the report lists: every column caption, then every row, each value in quotes.
#pragma once

#include <QByteArray>
#include <QString>

class QTreeWidget;
class QWidget;

namespace olvenar {

class MessageBoxes;
class TStrings;

// The list as CSV in UTF-8: a header line of column captions, one line per top-level row, every
// value in double quotes (a quote inside doubled), values separated by commas, lines ended by
// CR LF.
QByteArray ListToCsv(const QTreeWidget& list);

// Writes the list's CSV to path, replacing the file only once it is complete; a failure is shown
// as an error naming the file and the reason. Returns whether the file was written.
bool WriteListToCsvFile(const QTreeWidget& list, const QString& path, QWidget* parent,
                        MessageBoxes& boxes, TStrings& strings);

// Asks for a file name ("Export to CSV", extension csv by default) and writes the list to it;
// cancelling writes nothing.
void ExportListToCsv(QTreeWidget* list, QWidget* parent, MessageBoxes& boxes, TStrings& strings);

}  // namespace olvenar
