#pragma once
// The shared boxes and transient messages of a window: one dialog box at a time, confirmations that
// answer once, notices, and the toast line.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTimer;
class QVariantAnimation;

namespace kesto {

// One window's dialog box. In the main window a box floats over the screen (dimmed behind it unless
// floating); in a tool window the box is the window's whole content and the window follows its size.
class ModalHost : public QObject {
    Q_OBJECT
public:
    enum class Mode { Overlay, FillWindow };
    explicit ModalHost(QWidget* window, Mode mode = Mode::Overlay);
    ~ModalHost() override;

    // Shows one box; any open box is closed first. Width: 980 px or the given width, never more than
    // 96 % of the window. Floating boxes neither dim nor block the window behind them.
    QWidget* openModal(const QString& title, QWidget* body, std::optional<int> width = std::nullopt,
                       bool floating = false);
    // In a tool window this also closes the window.
    void closeModal();
    // Leaves the box as Escape does: a question is answered "cancel".
    void dismiss();
    QWidget* box() const { return m_box; }
    QWidget* window() const { return m_window; }
    Mode mode() const { return m_mode; }
    // The width the open box asked for (980 unless given).
    int requestedWidth() const { return m_width; }

    // Enter answers OK; Escape, a click beside the box or the header's close answer cancel. The answer
    // comes once.
    void askModal(const QString& title, const QString& message, std::function<void(bool)> answer,
                  const QString& okText = QStringLiteral("확인"), const QString& cancelText = QStringLiteral("취소"),
                  bool danger = false);
    void noticeModal(const QString& title, const QString& message, std::function<void()> done = {});

signals:
    void boxSizeChanged();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void layoutBox();
    void dropBox();
    QWidget* m_window;
    Mode m_mode;
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_box;
    std::function<void()> m_onCancel;
    int m_width = 980;
};

// The transient line at the bottom centre: green, or red for errors. A new toast replaces the old;
// it stays 2600 ms and fades out in 300 ms.
class Toast : public QObject {
    Q_OBJECT
public:
    explicit Toast(QWidget* window);
    void show(const QString& message, bool error);
    QLabel* label() const { return m_label; }
    // The message while the toast is up; empty once it has faded.
    QString text() const;
    bool isError() const { return m_error; }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void place();
    QWidget* m_window;
    QLabel* m_label;
    QTimer* m_timer;
    QVariantAnimation* m_fade;
    bool m_error = false;
    bool m_active = false;
};

struct Tab {
    QString t;
    QString badge;
    std::function<QWidget*()> help;  // optional
    std::function<QWidget*()> fn;    // builds the body; only the chosen tab's body is built
};
// A result card with a tab bar. The chosen number is clamped to the tab range.
QWidget* tabCard(const std::vector<Tab>& tabs, std::function<int()> get, std::function<void(int)> set);

// A long operation the user started (reading or writing the model, a report PDF, PNG bundles, a
// workbook, the book), seen from the thread that does the work.
class LongTask {
public:
    struct State;
    explicit LongTask(std::shared_ptr<State> s) : m_s(std::move(s)) {}
    // The step under way ("그림 PNG 2 / 5 …"); false once the user cancelled: the work should stop
    // where it can and leave nothing half written.
    bool step(int done, int total, const QString& text);
    bool cancelled() const;

private:
    std::shared_ptr<State> m_s;
};

// Runs work off the screen's thread and returns at once. When it takes longer than a moment, a box
// titled `title` shows the current step and a bar, and "취소" when the work can stop; the box goes
// when the work ends. done() follows on the screen's thread with whether the user cancelled; it is
// not called when `context` is gone by then.
void runLong(ModalHost& host, const QString& title, bool cancellable, std::function<void(LongTask&)> work,
             std::function<void(bool cancelled)> done, QObject* context = nullptr);
// The same box for work that is already asynchronous on the screen's thread (network calls):
// the caller reports the steps and closes it.
class ProgressBox : public QObject {
    Q_OBJECT
public:
    // Shows after `delayMs` unless closed before; onCancel runs once when "취소" is pressed (none:
    // no cancel button).
    ProgressBox(ModalHost& host, const QString& title, std::function<void()> onCancel = {}, int delayMs = 300);
    ~ProgressBox() override;
    void step(int done, int total, const QString& text);
    void close();
    QWidget* box() const { return m_box; }

private:
    void open();
    ModalHost& m_host;
    QString m_title;
    std::function<void()> m_onCancel;
    QPointer<QWidget> m_box;
    QTimer* m_delay;
    int m_done = 0, m_total = 0;
    QString m_text;
    bool m_closed = false;
};

// Copies to the clipboard and tells whether the text arrived there.
void copyText(const QString& text, std::function<void(bool)> done);

// Opens an address in the system browser; when that is impossible, a box shows the address to copy.
void openExternal(ModalHost& host, const QString& url);

}  // namespace kesto
