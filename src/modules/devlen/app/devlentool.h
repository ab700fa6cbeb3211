#pragma once
// The "정착길이" tool window: material and detailing inputs on top, the chosen tables below, an
// available length that colours the cells, and copying of the tables. Every change is stored under
// "devlentool.state" and redraws the tables.
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "base/json.h"
#include "modules/devlen/prep/devlentables.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QPushButton;
class QVBoxLayout;
class QTableWidget;

namespace kesto {
class ReportKit;
}

namespace kesto::devlen {

class DevLenTool : public QWidget {
    Q_OBJECT
public:
    explicit DevLenTool(QWidget* parent = nullptr);

    // What a user does, callable from tests: a typed number or text, a choice, a check, a chip.
    void setField(const QString& key, const QString& text);
    void toggleBar(const QString& bar);
    void toggleTable(const QString& key);
    void clearAvailable();
    void copyTables();  // "표 복사"
    void print();       // "인쇄": the sheet to the platform's print dialog
    // The print sheet: the title block, a block per table and the legend, on A4 pages.
    std::unique_ptr<ReportKit> printSheet() const;

    const Json& state() const { return m_S; }
    const std::vector<ShownTable>& shown() const { return m_shown; }
    QTableWidget* tableWidget(const QString& key) const;
    QString emptyText() const;      // the text shown instead of tables, empty when tables are shown
    QStringList warningLines() const;
    QString copiedText() const;     // what "표 복사" puts on the clipboard
    QLineEdit* edit(const QString& key) const;
    QString lastToast() const { return m_lastToast; }

private:
    void build();
    void store();
    void redraw();
    void syncInputs();
    QString spacingHint() const;
    void toast(const QString& msg, bool error);

    Json m_S;
    std::vector<ShownTable> m_shown;
    std::vector<std::string> m_warn;
    std::map<QString, QLineEdit*> m_edits;
    std::map<QString, QComboBox*> m_combos;
    std::map<QString, QCheckBox*> m_checks;
    std::map<QString, QPushButton*> m_barChips, m_tableChips;
    QWidget* m_exactRow = nullptr;
    QWidget* m_ktrRow = nullptr;
    QVBoxLayout* m_result = nullptr;
    QLabel* m_empty = nullptr;
    std::map<QString, QTableWidget*> m_tables;
    QString m_lastToast;
};

}  // namespace kesto::devlen
