#pragma once
#include <QWidget>

namespace kesto {
class HostView;
class Suite;
}

namespace kesto::shell {

// The main window, labelled "main": 1500 × 950 at start, never smaller than 1100 × 700.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Suite& suite);
    HostView* host() const { return m_host; }

private:
    HostView* m_host;
};

}  // namespace kesto::shell
