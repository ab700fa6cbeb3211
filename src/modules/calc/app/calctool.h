#pragma once
// The "계산기" tool window: the keypad (standard or scientific), the memory row, the material panel
// "밀도" that puts a unit weight on the display, and a line for expressions with units. The window
// only presses keys and paints the engine's state; the mode, the angle unit and the unit lines are
// kept under calctool.state.
#include <QString>
#include <QStringList>
#include <QWidget>

#include "modules/calc/engine/calccalc.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QGridLayout;
class QListWidget;
class QPushButton;

namespace kesto::calc {

class CalcTool : public QWidget {
    Q_OBJECT
public:
    explicit CalcTool(QWidget* parent = nullptr);

    // What a user does, callable from tests.
    void press(const QString& key);
    void setScientific(bool on);
    void setSecond(bool on);  // "2ⁿᵈ"
    void openPanel(bool open);
    void search(const QString& text);
    bool pick(const QString& materialName);  // a row of the panel
    void enterLine(const QString& text);      // the unit line, as Enter
    void clearLines();

    QString displayText() const;
    QString lineText() const;
    QString unitTag() const;
    QStringList panelNames() const;   // rows shown, in order
    QString panelEmptyText() const;   // "찾는 이름이 없습니다." when nothing matches
    QStringList results() const;      // the unit lines' results, as shown
    bool scientific() const { return m_sci; }
    const KeyState& keyState() const { return m_st; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    void buildKeys();
    void paint();
    void store();
    void refreshPanel();
    void refreshLines();

    KeyState m_st = stdNew();
    bool m_sci = false;
    bool m_second = false;
    QStringList m_lines;
    QLabel* m_line = nullptr;
    QLabel* m_display = nullptr;
    QLabel* m_unit = nullptr;
    QLabel* m_mem = nullptr;
    QWidget* m_keys = nullptr;
    QGridLayout* m_keyGrid = nullptr;
    QWidget* m_panel = nullptr;
    QLineEdit* m_search = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_empty = nullptr;
    QLineEdit* m_expr = nullptr;
    QListWidget* m_results = nullptr;
    QPushButton* m_modeStd = nullptr;
    QPushButton* m_modeSci = nullptr;
};

}  // namespace kesto::calc
