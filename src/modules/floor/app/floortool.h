#pragma once
// The "수직하중" window: read the drag selection from the analysis program, pick a storey, assign
// load types to its bays on the plan, and write floor load types and areas back (with one undo).
// Every opening starts fresh: no model, one empty type row "FL1", downward negative, selection only.
#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "core/gen/genconn.h"
#include "modules/floor/app/floorgen.h"
#include "modules/floor/app/floorplan.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace kesto::floor {

class FloorTool : public QWidget {
    Q_OBJECT
public:
    explicit FloorTool(gen::GenConn& conn, QWidget* parent = nullptr);

    // What a user does, callable from tests.
    void readFromGen();
    void setOnlySelected(bool on);
    void chooseStorey(int i);
    void addType();
    void setType(int row, const QString& name, double DL, double LL);
    void deleteType(int row);
    void assignRow(int row);  // "배정", or the digit key row + 1
    void importTypes();
    void setDownNegative(bool on);
    void writeToGen();
    void undoLast();

    FloorPlan* plan() const { return m_plan; }
    FloorGen& gen() { return m_gen; }
    const std::vector<LoadType>& types() const { return m_types; }
    const std::map<std::string, std::string>& assignments() const { return m_assign; }
    const std::vector<Storey>& storeys() const { return m_storeys; }
    const Bays& bays() const { return m_bays; }
    QString status() const;
    QString band() const;
    QString noBays() const;  // the no-bay text under the plan, empty when bays were found
    QString logText() const;
    QString lastToast() const { return m_lastToast; }
    QPushButton* writeButton() const { return m_write; }
    QPushButton* undoButton() const { return m_undo; }
    QComboBox* caseBox(bool live) const { return live ? m_llCase : m_dlCase; }
    Cases cases() const;

private:
    void build();
    void refreshStoreys();
    void refreshBays();
    void refreshTypes();
    void refreshBand();
    void refreshCases();
    void say(const QString& line);
    void toast(const QString& msg, bool error);
    QString nextTypeName() const;

    FloorGen m_gen;
    FloorReading m_read;
    bool m_onlySel = true;
    bool m_downNeg = true;
    std::vector<Storey> m_storeys;
    int m_storey = -1;
    Bays m_bays;
    std::vector<LoadType> m_types;
    std::map<std::string, std::string> m_assign;
    QString m_lastToast;

    QLabel* m_status = nullptr;
    QCheckBox* m_only = nullptr;
    QComboBox* m_storeyBox = nullptr;
    QComboBox* m_dlCase = nullptr;
    QComboBox* m_llCase = nullptr;
    FloorPlan* m_plan = nullptr;
    QLabel* m_band = nullptr;
    QLabel* m_noBays = nullptr;
    QVBoxLayout* m_typeRows = nullptr;
    QCheckBox* m_down = nullptr;
    QWidget* m_writeRow = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_undo = nullptr;
    QPlainTextEdit* m_log = nullptr;
};

}  // namespace kesto::floor
