#pragma once
// The header of the main window: brand, module name and sub-line, the project-name box and the
// module controls. On the home screen only the brand, the sub-line, the theme toggle and "정보" show.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kesto {

class Suite;

class HeaderBar : public QWidget {
    Q_OBJECT
public:
    HeaderBar(Suite& suite, QWidget* parent = nullptr);
    void refresh();

    QLineEdit* projectBox() const { return m_proj; }
    QPushButton* button(const QString& objectName) const;

signals:
    void homeClicked();
    void toolsClicked();
    void themeClicked();
    void openClicked();
    void exportClicked();
    void calcClicked();
    void aboutClicked();
    void projectNameEdited(const QString& trimmed);

private:
    void fitProjectBox();
    Suite& m_suite;
    QLabel* m_mark;
    QLabel* m_brand;
    QLabel* m_headName;
    QLabel* m_sub;
    QLineEdit* m_proj;
    QPushButton *m_home, *m_tools, *m_theme, *m_open, *m_export, *m_calc, *m_about;
};

}  // namespace kesto
