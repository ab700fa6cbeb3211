/*
 * Modal boxes, progress, toasts and small helpers for a window. ModalHost shows one box at a time,
 * either centred with an optional click-catching overlay or filling the whole window. It filters
 * window, box and overlay events for resizing, Escape, Enter and clicks beside the box. askModal
 * and noticeModal build their bodies on openModal and guarantee a single answer. runLong runs work
 * on the thread pool while a delayed ProgressBox polls a shared LongTask::State every 100 ms, then
 * reports back on the GUI thread.
 */
#include "core/dialogs.h"

#include "core/typeset.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <mutex>

namespace kesto {

// ---------------------------------------------------------------- ModalHost

ModalHost::ModalHost(QWidget* window, Mode mode) : QObject(window), m_window(window), m_mode(mode) {
    // Watching the window gives eventFilter its resizes, for relayout, and its key presses, for
    // Escape and Enter.
    m_window->installEventFilter(this);
}

ModalHost::~ModalHost() = default;

QWidget* ModalHost::openModal(const QString& title, QWidget* body, std::optional<int> width, bool floating) {
    // Any box already open is discarded first. Its cancel callback is cleared without being
    // called.
    dropBox();
    m_width = width.value_or(980);

    QWidget* parent = m_window;
    if (m_mode == Mode::Overlay) {
        // The overlay catches clicks beside the box; it is see-through for floating boxes.
        auto* ov = new QWidget(m_window);
        ov->setObjectName("modal-overlay");
        ov->setAttribute(Qt::WA_StyledBackground, true);
        ov->setProperty("floating", floating);
        // A floating overlay lets clicks through to the window, so clicking beside the box never
        // dismisses it.
        if (floating) ov->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        ov->setGeometry(m_window->rect());
        ov->installEventFilter(this);
        ov->show();
        m_overlay = ov;
        parent = m_window;
    }
    auto* box = new QFrame(parent);
    box->setObjectName("modal");
    box->setAttribute(Qt::WA_StyledBackground, true);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* head = new QWidget(box);
    head->setObjectName("modal-head");
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(16, 10, 10, 10);
    auto* tl = new QLabel(title, head);
    tl->setObjectName("modal-title");
    hl->addWidget(tl, 1);
    auto* close = new QPushButton(QStringLiteral("닫기"), head);
    close->setObjectName("modal-close");
    close->setAutoDefault(false);
    hl->addWidget(close);
    lay->addWidget(head);
    auto* content = new QWidget(box);
    content->setObjectName("modal-body");
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(16, 12, 16, 16);
    if (body) {
        body->setParent(content);
        cl->addWidget(body);
    }
    lay->addWidget(content, 1);
    box->installEventFilter(this);
    m_box = box;
    m_onCancel = nullptr;
    // The close button goes through dismiss, so a pending cancel callback runs.
    connect(close, &QPushButton::clicked, this, &ModalHost::dismiss);
    typesetTree(box);
    layoutBox();
    box->show();
    box->raise();
    return box;
}

void ModalHost::layoutBox() {
    if (!m_box) return;
    if (m_overlay) {
        m_overlay->setGeometry(m_window->rect());
        m_overlay->raise();
    }
    if (m_mode == Mode::FillWindow) {
        m_box->setGeometry(m_window->rect());
        return;
    }
    // Width is capped at 96% of the window and height at 92%, but height is raised to the layout's
    // minimum up to that cap. Example: a 1000×800 window with width 980 and hint height 900 gives
    // 960×736, placed at top max(12, 64/3) = 21.
    int w = qMin(m_width, int(m_window->width() * 0.96));
    int h = qMin(m_box->sizeHint().height(), int(m_window->height() * 0.92));
    if (auto* l = m_box->layout()) h = qMin(qMax(h, l->minimumSize().height()), int(m_window->height() * 0.92));
    m_box->setGeometry((m_window->width() - w) / 2, qMax(12, (m_window->height() - h) / 3), w, h);
    m_box->raise();
}

// Detached at once so nothing finds a closing box; deleted once its own events are done.
static void discard(QWidget* w) {
    // The widget is hidden and unparented at once so findChild and the filters no longer reach it.
    // It is deleted once its own events are done.
    if (!w) return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void ModalHost::dropBox() {
    // Cleared before the box goes, so dropping a box never triggers its cancel callback.
    m_onCancel = nullptr;
    discard(m_box);
    discard(m_overlay);
    m_box = nullptr;
    m_overlay = nullptr;
}

void ModalHost::dismiss() {
    if (!m_box) return;
    // Moved out first because closeModal clears m_onCancel. In FillWindow mode the window is
    // closed before the callback runs.
    auto cancel = std::move(m_onCancel);
    closeModal();
    if (cancel) cancel();
}

void ModalHost::closeModal() {
    bool had = m_box != nullptr;
    dropBox();
    // In FillWindow mode the box is the whole window, so closing it closes the window. had keeps a
    // repeated call from closing the window when no box is open.
    if (m_mode == Mode::FillWindow && had) m_window->close();
}

void ModalHost::askModal(const QString& title, const QString& message, std::function<void(bool)> answer,
                         const QString& okText, const QString& cancelText, bool danger) {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* msg = new QLabel(message, body);
    msg->setObjectName("modal-message");
    msg->setWordWrap(true);
    v->addWidget(msg);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(cancelText, body);
    cancel->setObjectName("modal-cancel");
    auto* ok = new QPushButton(okText, body);
    ok->setObjectName("modal-ok");
    ok->setProperty("danger", danger);
    ok->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(ok);
    v->addSpacing(14);
    v->addLayout(row);

    // One answer only, however many ways the box is left.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
    // The box closes before the answer is called. closeModal also clears m_onCancel, so no false
    // answer follows a yes.
    auto reply = [this, once](bool yes) {
        auto f = std::move(*once);
        *once = nullptr;
        closeModal();
        if (f) f(yes);
    };
    // openModal resets m_onCancel, so the cancel answer must be set after it.
    openModal(title, body, 460);
    // Escape, a click on the overlay and the close button all answer false.
    m_onCancel = [once] {
        auto f = std::move(*once);
        *once = nullptr;
        if (f) f(false);
    };
    connect(ok, &QPushButton::clicked, this, [reply] { reply(true); });
    connect(cancel, &QPushButton::clicked, this, [reply] { reply(false); });
    ok->setFocus();
}

void ModalHost::noticeModal(const QString& title, const QString& message, std::function<void()> done) {
    askModal(title, message, [done](bool) {
        if (done) done();
    });
    // A notice reuses the question box with its cancel button hidden. Either answer calls done.
    if (m_box)
        if (auto* c = m_box->findChild<QPushButton*>("modal-cancel")) c->hide();
}

bool ModalHost::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == m_window && ev->type() == QEvent::Resize) {
        layoutBox();
    } else if (obj == m_box && (ev->type() == QEvent::LayoutRequest || ev->type() == QEvent::Resize)) {
        emit boxSizeChanged();
    } else if (obj == m_overlay && ev->type() == QEvent::MouseButtonPress) {
        dismiss();
        return true;
    } else if (ev->type() == QEvent::KeyPress && m_box && (obj == m_window || obj == m_box)) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            auto* ok = m_box->findChild<QPushButton*>("modal-ok");
            if (ok && ok->isVisible()) {
                ok->click();
                return true;
            }
        }
    }
    return QObject::eventFilter(obj, ev);
}

// ---------------------------------------------------------------- long operations

struct LongTask::State {
    // Shared by the worker and the GUI-thread poll. cancel is atomic; done, total and text are
    // guarded by m.
    std::atomic<bool> cancel{false};
    std::mutex m;
    int done = 0, total = 0;
    QString text;
};

// Publishes progress under the lock and returns false once cancel has been asked for, so the work
// can stop.
bool LongTask::step(int done, int total, const QString& text) {
    {
        std::lock_guard<std::mutex> lock(m_s->m);
        m_s->done = done;
        m_s->total = total;
        m_s->text = text;
    }
    return !cancelled();
}

bool LongTask::cancelled() const { return m_s->cancel.load(); }

ProgressBox::ProgressBox(ModalHost& host, const QString& title, std::function<void()> onCancel, int delayMs)
    : QObject(&host), m_host(host), m_title(title), m_onCancel(std::move(onCancel)) {
    // Quick work never flashes a box.
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    connect(m_delay, &QTimer::timeout, this, &ProgressBox::open);
    if (delayMs > 0)
        m_delay->start(delayMs);
    else
        open();
}

ProgressBox::~ProgressBox() { close(); }

void ProgressBox::open() {
    // If the work ended before the delay expired, close has already run and no box opens.
    if (m_closed || m_box) return;
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(m_text, body);
    text->setObjectName("progress-text");
    text->setWordWrap(true);
    v->addWidget(text);
    auto* bar = new QProgressBar(body);
    bar->setObjectName("progress-bar");
    bar->setTextVisible(false);
    // A negative total is clamped to 0; a 0..0 range makes QProgressBar show a busy indicator.
    bar->setRange(0, std::max(0, m_total));
    bar->setValue(m_done);
    v->addWidget(bar);
    if (m_onCancel) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("취소"), body);
        cancel->setObjectName("progress-cancel");
        row->addWidget(cancel);
        v->addLayout(row);
        // The callback is moved out so a second click cannot call it again.
        connect(cancel, &QPushButton::clicked, this, [this, cancel] {
            cancel->setEnabled(false);
            cancel->setText(QStringLiteral("취소하는 중…"));
            if (auto f = std::move(m_onCancel)) f();
        });
    }
    m_box = m_host.openModal(m_title, body, 440);
    // The box's own close leaves the work running; only "취소" stops it.
    if (auto* x = m_box->findChild<QPushButton*>("modal-close")) x->hide();
}

// The values are kept even without a box, so a box opened later starts with the latest step.
void ProgressBox::step(int done, int total, const QString& text) {
    m_done = done;
    m_total = total;
    m_text = text;
    if (!m_box) return;
    if (auto* l = m_box->findChild<QLabel*>("progress-text")) l->setText(text);
    if (auto* b = m_box->findChild<QProgressBar*>("progress-bar")) {
        b->setRange(0, std::max(0, total));
        b->setValue(done);
    }
}

void ProgressBox::close() {
    if (m_closed) return;
    m_closed = true;
    m_delay->stop();
    // The host is closed only if it still shows this box, so a newer modal opened since is left
    // alone.
    if (m_box && m_host.box() == m_box) m_host.closeModal();
    m_box = nullptr;
}

void runLong(ModalHost& host, const QString& title, bool cancellable, std::function<void(LongTask&)> work,
             std::function<void(bool)> done, QObject* context) {
    auto state = std::make_shared<LongTask::State>();
    // Cancelling only sets the flag; the worker sees it through step or cancelled.
    auto* box = new ProgressBox(host, title, cancellable ? std::function<void()>([state] { state->cancel = true; }) : nullptr);
    // The box follows the work's steps while it runs.
    auto* poll = new QTimer(box);
    QObject::connect(poll, &QTimer::timeout, box, [box, state] {
        std::lock_guard<std::mutex> lock(state->m);
        box->step(state->done, state->total, state->text);
    });
    poll->start(100);
    QPointer<ProgressBox> boxp(box);
    QPointer<QObject> ctx(context);
    // hasContext tells "no context given" apart from "context destroyed", since both leave ctx
    // null.
    const bool hasContext = context != nullptr;
    QThreadPool::globalInstance()->start([state, boxp, ctx, hasContext, work = std::move(work), done = std::move(done)]() mutable {
        LongTask task(state);
        work(task);
        // The finished work is posted to the application's thread. The box is closed and deleted
        // there, and done receives whether cancel was asked for.
        QMetaObject::invokeMethod(
            qApp, [state, boxp, ctx, hasContext, done = std::move(done)] {
                if (boxp) {
                    boxp->close();
                    boxp->deleteLater();
                }
                // When a context was given and has since been destroyed, done is skipped.
                if (hasContext && !ctx) return;
                if (done) done(state->cancel.load());
            },
            Qt::QueuedConnection);
    });
}

// ---------------------------------------------------------------- Toast

Toast::Toast(QWidget* window) : QObject(window), m_window(window) {
    m_label = new QLabel(window);
    m_label->setObjectName("toast");
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->hide();
    auto* effect = new QGraphicsOpacityEffect(m_label);
    m_label->setGraphicsEffect(effect);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // A message stays for 2600 ms and then fades over 300 ms.
    m_timer->setInterval(2600);
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(300);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // After the fade m_active is false, so text() returns an empty string.
        m_active = false;
        m_label->hide();
    });
    connect(m_timer, &QTimer::timeout, m_fade, [this] { m_fade->start(); });
    window->installEventFilter(this);
}

QString Toast::text() const { return m_active ? m_label->text() : QString(); }

void Toast::show(const QString& message, bool error) {
    // A fade in progress is stopped and full opacity restored, so a new message appears at once
    // and its timer restarts.
    m_fade->stop();
    static_cast<QGraphicsOpacityEffect*>(m_label->graphicsEffect())->setOpacity(1.0);
    m_error = error;
    m_active = true;
    m_label->setText(message);
    m_label->setProperty("error", error);
    // Re-polishing reapplies style rules that select on the error property.
    m_label->style()->unpolish(m_label);
    m_label->style()->polish(m_label);
    m_label->adjustSize();
    place();
    m_label->show();
    m_label->raise();
    m_timer->start();
}

void Toast::place() {
    // 36×16 padding is added around the text. The width is capped at the window width minus 24,
    // and the toast sits centred 28 px above the bottom.
    QSize s = m_label->sizeHint() + QSize(36, 16);
    s.setWidth(qMin(s.width(), m_window->width() - 24));
    m_label->setGeometry((m_window->width() - s.width()) / 2, m_window->height() - s.height() - 28, s.width(), s.height());
}

bool Toast::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == m_window && ev->type() == QEvent::Resize && m_label->isVisible()) place();
    return QObject::eventFilter(obj, ev);
}

// ---------------------------------------------------------------- tab card, clipboard, browser

QWidget* tabCard(const std::vector<Tab>& tabs, std::function<int()> get, std::function<void(int)> set) {
    auto* card = new QFrame;
    card->setObjectName("card");
    auto* v = new QVBoxLayout(card);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    v->addLayout(bar);
    auto* holder = new QVBoxLayout;
    v->addLayout(holder);
    int n = static_cast<int>(tabs.size());
    // Clamps the getter's index to the tabs, or 0 when there are none. For example, 5 with three
    // tabs becomes 2.
    auto current = [get, n] { return n == 0 ? 0 : qBound(0, get ? get() : 0, n - 1); };
    std::vector<QPushButton*> buttons;
    // The build lambda reads the buttons through this shared list, which the loop fills before the
    // first build.
    auto shared = std::make_shared<std::vector<QPushButton*>>();
    // Build sits behind a shared pointer so every button's click handler can call the same
    // function.
    auto build = std::make_shared<std::function<void()>>();
    *build = [=] {
        // Old content is taken out of the holder first; its widgets are deleted later.
        while (auto* item = holder->takeAt(0)) {
            if (auto* w = item->widget()) w->deleteLater();
            delete item;
        }
        int k = current();
        for (int i = 0; i < n; ++i) (*shared)[i]->setChecked(i == k);
        if (n == 0) return;
        if (tabs[k].help) holder->addWidget(tabs[k].help());
        if (tabs[k].fn)
            if (QWidget* body = tabs[k].fn()) holder->addWidget(body);
    };
    for (int i = 0; i < n; ++i) {
        QString label = tabs[i].t;
        if (!tabs[i].badge.isEmpty()) label += QStringLiteral("  ") + tabs[i].badge;
        auto* b = new QPushButton(label, card);
        b->setObjectName("tab");
        b->setCheckable(true);
        bar->addWidget(b);
        shared->push_back(b);
        // set runs before the rebuild. If get still returns the old index afterwards, the old tab
        // stays checked.
        QObject::connect(b, &QPushButton::clicked, card, [=] {
            if (set) set(i);
            (*build)();
        });
    }
    bar->addStretch(1);
    (*build)();
    return card;
}

void copyText(const QString& text, std::function<void(bool)> done) {
    QClipboard* cb = QGuiApplication::clipboard();
    bool ok = false;
    if (cb) {
        cb->setText(text);
        // Success means the clipboard reads back the same text.
        ok = cb->text() == text;
    }
    if (done) done(ok);
}

void openExternal(ModalHost& host, const QString& url) {
    QUrl u(url);
    // Only web addresses leave the program; anything else could start a local program.
    bool web = u.isValid() && (u.scheme() == "https" || u.scheme() == "http");
    // A non-web address, or one the desktop fails to open, falls through to the copy dialog.
    if (web && QDesktopServices::openUrl(u)) return;
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* msg = new QLabel(QStringLiteral("브라우저를 자동으로 열 수 없습니다. 아래 주소를 복사해 브라우저 주소창에 붙여넣어 여십시오."), body);
    msg->setWordWrap(true);
    v->addWidget(msg);
    auto* addr = new QLabel(url, body);
    addr->setObjectName("external-url");
    addr->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    markNoSym(addr);  // an address is copied as it stands
    v->addWidget(addr);
    auto* note = new QLabel(body);
    note->setObjectName("external-note");
    note->setWordWrap(true);
    v->addWidget(note);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* copy = new QPushButton(QStringLiteral("복사"), body);
    copy->setObjectName("external-copy");
    auto* close = new QPushButton(QStringLiteral("닫기"), body);
    row->addWidget(copy);
    row->addWidget(close);
    v->addLayout(row);
    QObject::connect(copy, &QPushButton::clicked, body, [url, note] {
        copyText(url, [note](bool ok) {
            note->setText(ok ? QStringLiteral("복사되었습니다. 브라우저 주소창에 붙여넣으십시오.")
                             : QStringLiteral("복사에 실패했습니다. 위 주소를 드래그해 직접 복사하십시오."));
        });
    });
    // host is captured by reference, so it must outlive this body.
    QObject::connect(close, &QPushButton::clicked, body, [&host] { host.closeModal(); });
    host.openModal(QStringLiteral("주소 열기"), body, 520);
}

}  // namespace kesto
