#pragma once
// The slab screen module (id `slab`): one storey of the analysis model designed at a time, its panels
// assigned to reinforcement classes on an interactive plan.
#include <QString>
#include <functional>
#include <set>
#include <vector>

#include "core/module.h"
#include "modules/slab/prep/slabcalc.h"

class QWidget;

namespace kesto::slab {

class PlanWidget;

ModuleRecord slabRecord();

// What the screen offers besides the module api; its tests drive these directly.
class SlabScreen {
public:
    virtual ~SlabScreen() = default;
    // A model reading arrived (from Gen or a file): stored, storeys offered, a result recomputed.
    virtual void setModel(SlabModel m) = 0;
    virtual const SlabModel& model() const = 0;
    // "모델 파일 열기" with the chosen file; false with a toast when it is not a model.
    virtual bool openModelFile(const QString& path) = 0;
    // Reads the storey model over the Gen link; done(true) when a model was taken.
    virtual void readGen(std::function<void(bool)> done) = 0;
    // "+ 선택 추가": the nodes selected in Gen become an extra panel of this storey.
    virtual void addFromGen(std::function<void(bool)> done) = 0;
    virtual const StoreyRun* storeyRun() const = 0;
    virtual PlanWidget* plan() const = 0;
    virtual void select(const std::set<int>& panels) = 0;
    // A key on the plan, as the plan widget hands it on; true when used.
    virtual bool planKey(int key, Qt::KeyboardModifiers mods, const QString& text) = 0;
    virtual void autoClassify() = 0;
    virtual void optimiseSelected() = 0;
    virtual QWidget* openDetail(int panel) = 0;
    virtual StoreyTable storeyTable() = 0;
    virtual QString lastToast() const = 0;
    // "Design+ 템플릿 불러오기" with the chosen file; false (and nothing changed) when refused.
    virtual bool importDpbTemplateFile(const QString& path) = 0;
    // The Design+ export into the download folder; the saved path, or empty with a toast saying why.
    virtual QString exportDpb() = 0;
};

}  // namespace kesto::slab
