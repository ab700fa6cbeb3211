#include "core/reportview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/report/reportkit.h"
#include "core/suite.h"

namespace kesto {

ReportView::ReportView(Suite& suite, QWidget* parent) : QWidget(parent), m_suite(suite) {
    setObjectName("reportview");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName("reportbar");
    auto* h = new QHBoxLayout(bar);
    h->addStretch(1);
    auto* leave = new QPushButton(QStringLiteral("나가기"), bar);
    leave->setObjectName("report-leave");
    h->addWidget(leave);
    v->addWidget(bar);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_pages = new QWidget;
    m_pages->setObjectName("reportpages");
    new QVBoxLayout(m_pages);
    scroll->setWidget(m_pages);
    v->addWidget(scroll, 1);
    connect(leave, &QPushButton::clicked, this, [this] { m_suite.setView(View::Module); });
}

ReportView::~ReportView() = default;

void ReportView::rebuild() {
    ModuleApi* api = m_suite.api();
    if (!api) return;
    m_kit = std::make_unique<ReportKit>(m_suite.reportMode());
    api->renderReport(*m_kit);
}

}  // namespace kesto
