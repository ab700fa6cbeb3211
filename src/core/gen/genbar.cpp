/*
 * Builds the Gen connection row and its help popup. GenHelp watches the "?" button and the popup
 * through one event filter: entering either one stops a single-shot close timer, and leaving or
 * losing focus starts it. GenBar sends key edits, checks and the remember toggle to the shared
 * GenConn. It redraws everything from GenConn's state in refresh() whenever GenConn emits changed
 * or keyLoaded. setExpanded moves the check button between the key and the "변경" button and shows
 * or hides the key field.
 */
#include "core/gen/genbar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/gen/genconn.h"

namespace kesto::gen {

namespace {

// Each tone maps to one of these colours, and the same colour goes to the status text and to the
// dot.
const char* kGreen = "#1a7f37";
const char* kRed = "#c62828";
const char* kNeutral = "#8a8f98";

}  // namespace

// Parented to the button, so the helper goes away with it.
GenHelp::GenHelp(QPushButton* button) : QObject(button), m_button(button), m_closeTimer(new QTimer(this)) {
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(140);
    connect(m_closeTimer, &QTimer::timeout, this, [this] {
        // The pointer may have gone from the button onto the popup, or back again, during the 140
        // ms, so the popup closes only if it is over neither.
        if (m_button->underMouse() || (m_popup && m_popup->underMouse())) return;
        close();
    });
    connect(m_button, &QPushButton::clicked, this, [this] { isOpen() ? close() : open(); });
    m_button->installEventFilter(this);
}

void GenHelp::open() {
    m_closeTimer->stop();
    QWidget* win = m_button->window();
    // The popup is a child of the button's current window. If the button now lives in another
    // window, the old popup is deleted, the QPointer turns null, and a new popup is built below.
    if (m_popup && m_popup->parentWidget() != win) delete m_popup;
    if (!m_popup) {
        m_popup = new QFrame(win);
        m_popup->setObjectName("gen-help-popup");
        m_popup->setFrameShape(QFrame::StyledPanel);
        m_popup->setAutoFillBackground(true);
        m_popup->setFixedWidth(340);
        auto* v = new QVBoxLayout(m_popup);
        auto* title = new QLabel(QStringLiteral("Gen 연결"), m_popup);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        v->addWidget(title);
        for (const QString& line : {QStringLiteral("MAPI-Key 는 MIDAS Gen NX 전용임. 이전 버전에서는 사용할 수 없음."),
                                    QStringLiteral("Gen NX 「MIDAS API」 창에서 키를 발급하고, Connect 를 누른 모델이 읽힘."),
                                    QStringLiteral("「이 PC 에 기억」을 켜면 이 컴퓨터에 저장됨. 끄면 프로그램을 닫을 때 지워짐.")}) {
            auto* l = new QLabel(line, m_popup);
            l->setWordWrap(true);
            v->addWidget(l);
        }
        // Entering and leaving the popup must also drive the close timer.
        m_popup->installEventFilter(this);
    }
    // Sizes the popup first, so place() works from its final height.
    m_popup->adjustSize();
    place();
    m_popup->show();
    m_popup->raise();
}

void GenHelp::close() {
    m_closeTimer->stop();
    if (m_popup) m_popup->hide();
}

void GenHelp::place() {
    QWidget* win = m_popup->parentWidget();
    const QSize s = m_popup->sizeHint().expandedTo(m_popup->size());
    const QPoint tl = m_button->mapTo(win, QPoint(0, 0));
    // Keeps 10 px from both sides. With a 900 px window, a 340 px popup and the button at x 700:
    // min(700, 550) = 550.
    int x = std::min(tl.x(), win->width() - s.width() - 10);
    x = std::max(10, x);
    int y = tl.y() + m_button->height() + 4;
    // If the popup would run past 10 px above the window's bottom, it flips to 4 px above the
    // button. It is then clamped to stay 10 px below the top.
    if (y + s.height() > win->height() - 10) y = tl.y() - s.height() - 4;  // no room below
    y = std::max(10, y);
    m_popup->move(x, y);
}

bool GenHelp::eventFilter(QObject* obj, QEvent* ev) {
    switch (ev->type()) {
    case QEvent::Enter:
        // Entering the popup only cancels a pending close. Only the button opens it.
        if (obj == m_button) open();
        m_closeTimer->stop();
        break;
    case QEvent::FocusIn:
        if (obj == m_button) open();
        break;
    case QEvent::Leave:
    case QEvent::FocusOut:
        if (isOpen()) m_closeTimer->start();
        break;
    default:
        break;
    }
    // Events are only observed, never consumed.
    return QObject::eventFilter(obj, ev);
}

GenBar::GenBar(GenConn& conn, QWidget* parent) : QWidget(parent), m_conn(conn) {
    setObjectName("genbar");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    v->addLayout(row);

    auto* label = new QLabel(QStringLiteral("Gen 연결"), this);
    label->setObjectName("gen-label");
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    auto* helpButton = new QPushButton(QStringLiteral("?"), this);
    helpButton->setObjectName("gen-help");
    m_help = new GenHelp(helpButton);

    m_key = new QLineEdit(this);
    m_key->setObjectName("gen-key");
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setPlaceholderText(QStringLiteral("MAPI-Key"));
    m_key->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhHiddenText);
    m_key->setCompleter(nullptr);
    m_key->setContextMenuPolicy(Qt::NoContextMenu);  // no "copy" of the hidden key
    m_key->setMinimumWidth(220);
    m_check = new QPushButton(QStringLiteral("연결 확인"), this);
    m_check->setObjectName("gen-check");
    m_save = new QCheckBox(QStringLiteral("이 PC 에 기억"), this);
    m_save->setObjectName("gen-save");
    m_dot = new QLabel(this);
    m_dot->setObjectName("gen-dot");
    m_dot->setFixedSize(10, 10);
    m_status = new QLabel(this);
    m_status->setObjectName("gen-status");
    m_status->setWordWrap(true);
    m_change = new QPushButton(QStringLiteral("변경"), this);
    m_change->setObjectName("gen-change");

    row->addWidget(label);
    row->addWidget(helpButton);
    row->addWidget(m_key);
    row->addWidget(m_check);
    row->addWidget(m_save);
    row->addWidget(m_dot);
    row->addWidget(m_status, 1);
    row->addWidget(m_change);

    m_note = new QLabel(this);
    m_note->setObjectName("gen-note");
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: %1;").arg(kRed));
    v->addWidget(m_note);

    // textEdited fires only for the user's own edits, not for setText in refresh(). So m_touched
    // records real typing, and GenConn gets the key at once.
    connect(m_key, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_touched = true;
        m_conn.setKey(t);
    });
    connect(m_key, &QLineEdit::returnPressed, this, [this] { m_conn.check(); });
    connect(m_check, &QPushButton::clicked, this, [this] { m_conn.check(); });
    connect(m_save, &QCheckBox::clicked, this, [this](bool on) { m_conn.setSave(on); });
    connect(m_change, &QPushButton::clicked, this, [this] {
        setExpanded(true);
        m_key->setFocus();
        m_key->selectAll();
    });
    ConnState last = m_conn.state();
    // The previous state is captured by value. The bar collapses only on a transition into Ok, so
    // once the user expands it with "변경", later signals that leave the state at Ok keep it
    // expanded.
    connect(&m_conn, &GenConn::changed, this, [this, last]() mutable {
        const ConnState now = m_conn.state();
        if (now == ConnState::Ok && last != ConnState::Ok) setExpanded(false);
        last = now;
        refresh();
    });
    connect(&m_conn, &GenConn::keyLoaded, this, [this] {
        // A key loaded from the store collapses the bar, unless the user has already typed. Then
        // their field stays open.
        if (!m_touched && m_conn.has()) setExpanded(false);
        refresh();
    });
    m_expanded = !m_conn.has();
    setExpanded(m_expanded);
}

void GenBar::setExpanded(bool on) {
    m_expanded = on;
    // Relies on the constructor's structure: the row is the first item of the vertical layout.
    auto* row = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
    // Expanded: key, check, remember, dot, text. Collapsed: dot, text, then check and change at the right.
    row->removeWidget(m_check);
    // The check button is taken out before the index is looked up. Expanded puts it right after
    // the key. Collapsed puts it just before "변경".
    row->insertWidget(on ? row->indexOf(m_key) + 1 : row->indexOf(m_change), m_check);
    m_key->setVisible(on);
    m_save->setVisible(on);
    m_change->setVisible(!on);
    if (!on) m_key->clearFocus();
    refresh();
}

void GenBar::refresh() {
    // Text is set only when it differs, so the caret and selection are not reset on every refresh.
    if (m_key->text() != m_conn.key()) m_key->setText(m_conn.key());
    m_save->setChecked(m_conn.save());
    const ConnState s = m_conn.state();
    QString text = m_conn.msg();
    // A held key that has not been checked yet reads "확인 전" instead of GenConn's message.
    if (s == ConnState::None && m_conn.has()) text = QStringLiteral("확인 전");
    m_status->setText(text);
    // Ok is "ok". NoKey, Auth, Offline and Fail are "bad". Any other state, Busy or None, is
    // "neutral". The property lets styles and tests read the tone.
    const char* tone = s == ConnState::Ok ? "ok"
                       : (s == ConnState::NoKey || s == ConnState::Auth || s == ConnState::Offline || s == ConnState::Fail)
                           ? "bad"
                           : "neutral";
    const char* color = s == ConnState::Ok ? kGreen : QByteArray(tone) == "bad" ? kRed : kNeutral;
    m_status->setProperty("tone", tone);
    m_dot->setProperty("tone", tone);
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(color));
    // The check button is hidden only when the bar is collapsed and connected.
    m_check->setVisible(m_expanded || s != ConnState::Ok);
    // Disabled while a check is running, so a second one cannot start.
    m_check->setEnabled(s != ConnState::Busy);
    m_note->setText(m_conn.storeNote());
    m_note->setVisible(!m_conn.storeNote().isEmpty());
}

QWidget* makeHomeGenBar(QWidget* parent) { return new GenBar(GENCONN(), parent); }

}  // namespace kesto::gen
