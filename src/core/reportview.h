#pragma once
// The report view: replaces the whole main screen, header included, while a report is shown.
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace kesto {

class Suite;
class ReportKit;

class ReportView : public QWidget {
    Q_OBJECT
public:
    ReportView(Suite& suite, QWidget* parent = nullptr);
    ~ReportView() override;
    // Builds the report of the active module afresh.
    void rebuild();
    ReportKit* kit() const { return m_kit.get(); }
    QWidget* pageArea() const { return m_pages; }

private:
    Suite& m_suite;
    QWidget* m_pages;
    std::unique_ptr<ReportKit> m_kit;
};

}  // namespace kesto
