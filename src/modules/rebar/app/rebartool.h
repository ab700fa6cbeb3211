#pragma once
// The "배근표" tool window: materials, thicknesses or sections and bar choices on top, the strength
// tables of the chosen tab below, and copying and printing of what is shown. Every change is kept
// under rebartool.state and redraws the tables at once.
#include <QString>
#include <QWidget>
#include <memory>

#include "base/json.h"
#include "modules/rebar/engine/rebarsheet.h"

class QLabel;
class QVBoxLayout;
class QGridLayout;

namespace kesto {
class ReportKit;
}

namespace kesto::rebar {

class RebarTool : public QWidget {
    Q_OBJECT
public:
    explicit RebarTool(QWidget* parent = nullptr);

    const Json& state() const { return m_S; }
    const Sheet& sheet() const { return m_sheet; }

    // What a user does, callable from tests.
    void setTab(const QString& tab);                     // "slab" or "beam"
    void setValue(const QString& key, const Json& value);  // any state field; kept, then redrawn
    void setRowValue(const QString& list, int row, const QString& key, const QString& text);  // thick / secs
    void addRow(const QString& list);
    void removeRow(const QString& list, int row);
    void toggleBar(const QString& list, const QString& bar);  // bars / mains
    void addPair(const QString& base, const QString& added);
    void removePair(int index);
    void clearLoads();   // "Mu·Vu 지우기"
    void copyTables();   // "표 복사"
    void print();        // "인쇄"
    QString resultHtml() const;   // what the result area shows
    QString lastToast() const { return m_lastToast; }

    // The printed sheet through the report kit.
    std::unique_ptr<ReportKit> printKit() const;

private:
    void build();
    void rebuildInputs();
    void changed();
    void redraw();
    void store();
    void toast(const QString& msg, bool error = false);

    Json m_S;
    Sheet m_sheet;
    QString m_lastToast;
    QWidget* m_inputs = nullptr;
    QVBoxLayout* m_inputsLayout = nullptr;
    QLabel* m_result = nullptr;
    QWidget* m_tabSlab = nullptr;
    QWidget* m_tabBeam = nullptr;
};

// The printed sheet of a rebar table: title block, condition pills, blocks and legend on A4 pages.
void rebarPrintPages(ReportKit& kit, const Sheet& sheet);

}  // namespace kesto::rebar
