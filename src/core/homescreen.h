#pragma once
// The home screen: the project brief on the left, and in the middle the Gen connection bar, the
// module groups with their cards, and "최신 버전 · 공지".
#include <QFrame>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;
class QBoxLayout;

namespace kesto {

class Suite;

// Card columns for a window width: 5, 4 below 980, 3 below 760, 2 below 560.
int cardColumns(int windowWidth);

class ModuleCard : public QFrame {
    Q_OBJECT
public:
    ModuleCard(Suite& suite, const std::string& id, QWidget* parent = nullptr);
    const std::string& id() const { return m_id; }
    bool opening() const { return m_opening; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Suite& m_suite;
    std::string m_id;
    bool m_opening = false;
};

class HomeScreen : public QWidget {
    Q_OBJECT
public:
    // The cards come with the first rebuild(), once the screen sits in its window and knows its width.
    HomeScreen(Suite& suite, QWidget* parent = nullptr);
    void rebuild();

    // The project brief and the Gen connection bar, placed by the window that owns them; each place
    // stays hidden until it holds its widget.
    void setBrief(QWidget* brief);
    void setGenBar(QWidget* bar);

signals:
    void noticeClicked();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();
    static void place(QWidget* slot, QWidget* w);
    Suite& m_suite;
    QBoxLayout* m_columns;
    QWidget* m_brief;
    QWidget* m_gen;
    QWidget* m_groups;
    QVBoxLayout* m_groupsLayout;
    int m_cols = 0;
    bool m_stacked = false;
};

}  // namespace kesto
