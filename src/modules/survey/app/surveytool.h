#pragma once
// The "현장조사 기준수량" tool window: the task switch, the inputs of the task, and the sample units
// and item table recomputed on every change; "지우기", "인쇄" (the A4 field sheet) and "표 복사".
// Every change is stored under "surveytool.state".
#include <QString>
#include <QWidget>
#include <map>
#include <memory>

#include "base/json.h"
#include "modules/survey/prep/surveyview.h"

class QLineEdit;
class QVBoxLayout;
class QTableWidget;

namespace kesto {
class ReportKit;
}

namespace kesto::survey {

class SurveyTool : public QWidget {
    Q_OBJECT
public:
    explicit SurveyTool(QWidget* parent = nullptr);

    // What a user does, callable from tests.
    void setField(const std::string& key, const Json& value);  // key: kind, struct, area, …, cArea.rc
    void clear();      // "지우기"
    void copyTable();  // "표 복사"
    void print();      // "인쇄"
    // The field sheet: one A4 page through the report kit.
    std::unique_ptr<ReportKit> fieldSheet() const;

    const Json& state() const { return m_S; }
    const SurveyView& view() const { return m_view; }
    QTableWidget* itemTable() const { return m_table; }
    QLineEdit* edit(const std::string& key) const;
    QString lastToast() const { return m_lastToast; }
    QString copiedHtml() const { return m_copiedHtml; }
    QString copiedText() const { return m_copiedText; }

private:
    void build();
    void redraw();
    void store();
    void toast(const QString& msg, bool error);

    Json m_S;
    SurveyView m_view;
    QVBoxLayout* m_inputs = nullptr;
    QVBoxLayout* m_result = nullptr;
    QWidget* m_inputBox = nullptr;
    QWidget* m_resultBox = nullptr;
    QTableWidget* m_table = nullptr;
    std::map<std::string, QLineEdit*> m_edits;
    QString m_lastToast, m_copiedHtml, m_copiedText;
};

}  // namespace kesto::survey
