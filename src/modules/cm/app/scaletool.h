#pragma once
// The "Cm 계수" dialog: the pasted reaction table, the four case selectors, the typed-in base shears,
// k and the unit label, and the result per direction. Every change is kept under "scaletool.state".
#include <QPlainTextEdit>
#include <QWidget>
#include <array>

#include "modules/cm/engine/scaleengine.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace kesto::cm {

// A text field that reads what is pasted into it at once.
class PasteEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
signals:
    void pasted();

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

class ScaleTool : public QWidget {
    Q_OBJECT
public:
    explicit ScaleTool(QWidget* parent = nullptr);

    // What a user does, callable from tests.
    void setText(const QString& text);  // as pasted: read at once
    void read();                        // "읽기"
    void clear();                       // "지우기"
    void run();                         // "Cm 산정"
    void setManual(int i, const QString& text);  // 0 정적 X, 1 동적 X, 2 정적 Y, 3 동적 Y
    void setPick(int i, const QString& key);     // the same order; empty: "지정 안 함"
    void setK(double k);

    QString readingText() const;
    QString messageText() const;  // the red line; empty when none
    QString blockText() const;
    bool hasResult() const { return m_out.shown; }
    const ToolOutcome& outcome() const { return m_out; }
    QStringList resultLines() const;  // the result area's texts, for tests

private:
    void build();
    void fillPicks();
    void save();
    void load();
    void dropResult();
    void drawResult();
    ToolInput inputNow() const;

    PasteEdit* m_text = nullptr;
    QLabel* m_reading = nullptr;
    std::array<QComboBox*, 4> m_picks{};
    std::array<QLineEdit*, 4> m_man{};
    QDoubleSpinBox* m_k = nullptr;
    QComboBox* m_unit = nullptr;
    QLabel* m_msg = nullptr;
    QLabel* m_block = nullptr;
    QWidget* m_result = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
    Parsed m_parsed;
    bool m_read = false;
    Pick m_pick;
    ToolOutcome m_out;
    bool m_loading = false;
};

}  // namespace kesto::cm
