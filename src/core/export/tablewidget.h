#pragma once
// A result table on screen. The widget is filled from the table model, and the export reads the
// model back from the widget, so the workbook holds what the screen shows even when a module has
// touched the widget since.
#include <Qt>

#include "core/export/resulttable.h"

class QTableWidget;

namespace kesto::xport {

inline constexpr int kHeaderRole = Qt::UserRole + 41;  // bool: a header cell
inline constexpr int kClassRole = Qt::UserRole + 42;   // QString: the cell's class names

// Replaces the widget's content by the table: header rows are body rows drawn bold on grey (the
// widget's own headers are hidden), spans become merged cells, nothing is editable.
void fillTable(QTableWidget* widget, const ResultTable& table);

// The table the widget shows. A widget filled by hand is read too: a visible horizontal header
// becomes the first row of header cells.
ResultTable tableOf(const QTableWidget* widget);

}  // namespace kesto::xport
