#pragma once
// Small real modules for exercising the host: a screen module whose result and saved flag the test
// controls, and a tool module with a box of a given size.
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "core/module.h"
#include "core/moduleroot.h"
#include "core/settingsstore.h"

namespace kesto::test {

struct ScreenProbe {
    int calcs = 0;
    int setStates = 0;
    bool result = false;
    Json lastCommon;
    Json lastState;
};

class ProbeApi : public ModuleApi, public MgtSource, public ExportSource {
public:
    explicit ProbeApi(ScreenProbe* p) : m_p(p) {}
    void calc() override {
        ++m_p->calcs;
        m_p->result = true;
        saved = false;
    }
    Json getState() const override { return Json{{"x", 1}}; }
    void setState(const Json& flat) override {
        ++m_p->setStates;
        m_p->lastState = flat;
        m_p->result = false;
    }
    void setCommon(const Json& c) override { m_p->lastCommon = c; }
    bool hasResult() const override { return m_p->result; }
    ReportCheck canReport() const override {
        return m_p->result ? ReportCheck{true, {}} : ReportCheck{false, QStringLiteral("해석(F5)을 먼저 실행하세요")};
    }
    void renderReport(ReportKit&) override {}
    void mgt() override { ++mgts; }
    std::vector<ExportItem> exports() override { return {{"Extra", "sub", [] {}}}; }
    int mgts = 0;

private:
    ScreenProbe* m_p;
};

inline ModuleRecord screenModule(const std::string& id, const std::string& version, ScreenProbe* probe) {
    ModuleRecord r = ModuleRecord::fromIdentity(id);
    if (r.name.empty()) r.name = id;
    r.version = version;
    r.mount = [probe](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        auto* l = new QVBoxLayout(root.inputPanel());
        l->addWidget(new QLabel("input"));
        return std::make_unique<ProbeApi>(probe);
    };
    return r;
}

inline ModuleRecord toolModule(const std::string& id, const std::string& version, int boxWidth = 500) {
    ModuleRecord r = ModuleRecord::fromIdentity(id);
    if (r.name.empty()) r.name = id;
    r.version = version;
    r.dialog = [id, boxWidth](ModalHost& host) {
        auto* body = new QLabel(QString::fromStdString("tool " + id));
        body->setMinimumHeight(200);
        host.openModal(QString::fromStdString(id), body, boxWidth);
    };
    return r;
}

// Every key of the settings store gone, as on a new computer.
inline void clearSettings() {
    // An autosave still waiting from the test before would come back after the clear.
    SettingsStore::instance().flush();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "KESTO", "kesto").clear();
    SettingsStore::instance().reload();
}

}  // namespace kesto::test
