/*
 * Moves result tables between the table model and a QTableWidget, in both directions. fillTable
 * lays out the grid that tableGrid builds from the model, with one read-only item per occupied
 * place. Each item is styled by the same sheetCell format the workbook uses, and its header flag
 * and class are stored under kHeaderRole and kClassRole. tableOf walks the widget back into a
 * ResultTable, reading those roles and the spans, so a table filled here comes back with its
 * header flags, classes and merges. A widget filled elsewhere comes back as plain body cells.
 */
#include "core/export/tablewidget.h"

#include <QHeaderView>
#include <QTableWidget>

namespace kesto::xport {

void fillTable(QTableWidget* w, const ResultTable& table) {
    Grid g = tableGrid(table);
    // The view keeps spans apart from its items, so they are cleared on their own; otherwise a
    // merge from the previous table would still cover places of the new one.
    w->clearSpans();
    w->clear();
    w->setRowCount(g.rows);
    // With no rows the column count is forced to zero, so an empty table leaves no bare columns,
    // whatever cols holds.
    w->setColumnCount(g.rows ? g.cols : 0);
    w->horizontalHeader()->hide();
    w->verticalHeader()->hide();
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            const auto& cell = g.at(r, c);
            // Places with no cell, such as those inside a merge, get no item; tableOf later treats
            // them as empty.
            if (!cell) continue;
            auto* item = new QTableWidgetItem(QString::fromStdString(cell->text));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The roles carry what the text alone loses, so tableOf can restore the header flag
            // and class names.
            item->setData(kHeaderRole, cell->header);
            item->setData(kClassRole, QString::fromStdString(cell->cls));
            // The look follows the workbook's cell formats.
            SheetCell sc = sheetCell(*cell);
            QFont f = item->font();
            // Cells are centred unless their format is Number (right) or Name (left).
            Qt::Alignment align = Qt::AlignCenter;
            switch (sc.format) {
            case CellFormat::Header:
                f.setBold(true);
                item->setBackground(QColor(0xF2, 0xF2, 0xF2));
                item->setForeground(QColor(0x20, 0x20, 0x20));
                break;
            case CellFormat::Number:
                align = Qt::AlignRight | Qt::AlignVCenter;
                break;
            case CellFormat::Fail:
                f.setBold(true);
                item->setForeground(QColor(0xC0, 0x00, 0x00));
                break;
            case CellFormat::Name:
                f.setBold(true);
                align = Qt::AlignLeft | Qt::AlignVCenter;
                break;
            default:
                break;
            }
            item->setFont(f);
            item->setTextAlignment(align);
            w->setItem(r, c, item);
        }
    // Spans are applied only after every item is in place.
    for (const Merge& m : g.merges) w->setSpan(m.row, m.col, m.rowSpan, m.colSpan);
    w->resizeColumnsToContents();
}

// A null widget gives an empty table.
ResultTable tableOf(const QTableWidget* w) {
    ResultTable t;
    if (!w) return t;
    const int rows = w->rowCount(), cols = w->columnCount();
    // fillTable hides the header, so a widget filled by it never gains an extra header row here.
    if (!w->horizontalHeader()->isHidden() && cols > 0) {
        std::vector<TableCell> head;
        for (int c = 0; c < cols; ++c) {
            const QTableWidgetItem* h = w->horizontalHeaderItem(c);
            QString text = h ? h->text() : w->model()->headerData(c, Qt::Horizontal).toString();
            head.push_back(th(text.toStdString()));
        }
        t.rows.push_back(std::move(head));
    }
    // Marks places already taken by an earlier cell's span, so they are skipped rather than read
    // as cells of their own.
    std::vector<std::vector<char>> covered(size_t(rows), std::vector<char>(size_t(cols), 0));
    for (int r = 0; r < rows; ++r) {
        std::vector<TableCell> row;
        size_t kept = 0;  // cells up to the last one that holds something
        for (int c = 0; c < cols; ++c) {
            if (covered[r][c]) continue;
            // Spans are clamped to at least 1 and to the widget's edge: a rowSpan of 3 that starts
            // at row 8 of 10 becomes 2.
            int rs = std::max(1, std::min(w->rowSpan(r, c), rows - r));
            int cs = std::max(1, std::min(w->columnSpan(r, c), cols - c));
            for (int i = r; i < r + rs; ++i)
                for (int j = c; j < c + cs; ++j) covered[i][j] = 1;
            TableCell cell;
            cell.rowSpan = rs;
            cell.colSpan = cs;
            const QTableWidgetItem* item = w->item(r, c);
            if (item) {
                cell.text = item->text().toStdString();
                cell.header = item->data(kHeaderRole).toBool();
                cell.cls = item->data(kClassRole).toString().toStdString();
            }
            row.push_back(std::move(cell));
            // For example, with items at columns 0 and 2 of 5, kept ends at 3 and the two empty
            // trailing cells are dropped below.
            if (item || rs > 1 || cs > 1) kept = row.size();
        }
        // Places after a short row's last cell are simply empty, as they were in the model.
        row.resize(kept);
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace kesto::xport
