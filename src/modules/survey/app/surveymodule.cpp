/*
 * Registers the survey tool under the "survey" identity; its dialog opens a new SurveyTool as a
 * modal.
 */
#include "modules/survey/app/surveymodule.h"

#include "core/dialogs.h"
#include "modules/survey/app/surveytool.h"

namespace kesto::survey {

ModuleRecord moduleRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("survey");
    r.dialog = [](ModalHost& host) { host.openModal(QStringLiteral("현장조사 기준수량"), new SurveyTool, 900); };
    return r;
}

}  // namespace kesto::survey
