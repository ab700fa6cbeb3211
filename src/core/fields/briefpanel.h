#pragma once
// The project brief on the home screen ("프로젝트 개요"): the project row, every brief field, and the
// two outline buttons. Every change is stored at once.
#include <QFrame>
#include <optional>
#include <set>
#include <string>

#include "base/json.h"

class QGridLayout;
class QVBoxLayout;

namespace kesto {

class Suite;
class StateService;
class ModalHost;
namespace fields {
struct Field;
}

class BriefPanel : public QFrame {
    Q_OBJECT
public:
    BriefPanel(Suite& suite, StateService& state, ModalHost& modal, QWidget* parent = nullptr);
    // renderBrief: rebuilds the panel from the common settings.
    void renderBrief();
    // Redraws once control returns to the event loop (safe from inside the panel's own widgets).
    void scheduleRender();

signals:
    // The project name changed here; the header box shows the same value.
    void projNameChanged();
    // "계산서 합본": the window binds the project's reports into one book.
    void bookClicked();

private:
    void buildProjectRow(QVBoxLayout* v);
    void addPlainField(QGridLayout* g, int row, const fields::Field& f, const Json& state);
    QWidget* axisTable(const fields::Field& f);
    void storeValue(const std::string& slot, const Json& value, bool redraw);

    Suite& m_suite;
    StateService& m_state;
    ModalHost& m_modal;
    QWidget* m_body = nullptr;
    // Part tables the user opened in this run; not stored.
    std::set<std::string> m_openedAxis;
    bool m_renderQueued = false;
};

// Reads a typed number: nullopt for text that is no finite number or lies below the minimum.
std::optional<double> parseBriefNumber(const QString& text, std::optional<double> min);

}  // namespace kesto
