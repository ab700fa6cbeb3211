#pragma once
// The Gen connection bar at the top of the home screen's middle column: the MAPI-Key, "연결 확인",
// "이 PC 에 기억" and the state of the shared connection. It collapses to the state alone once a key
// is held, and never shows the key then.
#include <QFrame>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kesto::gen {

class GenConn;

// The "?" popup: opens on hover or focus, closes 140 ms after the pointer has left both the button
// and the popup, toggles on click.
class GenHelp : public QObject {
    Q_OBJECT
public:
    GenHelp(QPushButton* button);
    QFrame* popup() const { return m_popup; }
    bool isOpen() const { return m_popup && m_popup->isVisible(); }
    void open();
    void close();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void place();
    QPushButton* m_button;
    QPointer<QFrame> m_popup;
    QTimer* m_closeTimer;
};

class GenBar : public QWidget {
    Q_OBJECT
public:
    explicit GenBar(GenConn& conn, QWidget* parent = nullptr);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool on);
    GenHelp* help() const { return m_help; }

private:
    void refresh();
    GenConn& m_conn;
    bool m_expanded = true;
    bool m_touched = false;
    QLineEdit* m_key;
    QPushButton* m_check;
    QPushButton* m_change;
    QCheckBox* m_save;
    QLabel* m_dot;
    QLabel* m_status;
    QLabel* m_note;
    GenHelp* m_help;
};

// The bar for the home screen, on the shared connection.
QWidget* makeHomeGenBar(QWidget* parent = nullptr);

}  // namespace kesto::gen
