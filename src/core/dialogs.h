#pragma once
// The shared boxes and transient messages of a window: one dialog box at a time, confirmations that
// answer once, notices, and the toast line.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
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

// Copies to the clipboard and tells whether the text arrived there.
void copyText(const QString& text, std::function<void(bool)> done);

// Opens an address in the system browser; when that is impossible, a box shows the address to copy.
void openExternal(ModalHost& host, const QString& url);

}  // namespace kesto
