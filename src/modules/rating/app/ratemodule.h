#pragma once
// The condition-rating screen module (id `rate`): storeys in the panel, the storey grid of survey
// results in the output area, the result table with its copy, and the report.
#include <QString>

#include "core/module.h"

class QTableWidget;
class QTabBar;

namespace kesto::rate {

ModuleRecord rateRecord();

// What the screen offers besides the module api; its tests drive these directly.
class RateScreen {
public:
    virtual ~RateScreen() = default;
    virtual QTableWidget* grid() const = 0;
    virtual QTabBar* storeyTabs() const = 0;
    // Fills the grid from its current cell to the right and downwards, as a paste does.
    virtual void pasteText(const QString& text) = 0;
    virtual void duplicateStorey(int index) = 0;
    virtual void deleteStorey(int index) = 0;
    virtual void addStorey() = 0;
    virtual void selectStorey(int index) = 0;
    // "표 복사": what goes to the clipboard as HTML and as text.
    virtual void copyTable() = 0;
    virtual QString copiedHtml() const = 0;
    virtual QString lastToast() const = 0;
};

}  // namespace kesto::rate
