#pragma once
// The wind module's screen: inputs of the site, the correction factors, the enclosure, the shape and
// the roof girder, the dynamic properties, the result cards and figures, and the report hooks.
#include <QString>
#include <functional>

#include "core/kit/screenkit.h"
#include "core/module.h"
#include "modules/wind/prep/windprep.h"

class QDialog;
class QLineEdit;
class QLayout;
class QVBoxLayout;

namespace kesto::wind {

inline constexpr const char* kId = "wind";
inline constexpr const char* kSettingsKey = "windcalc.state";

ModuleRecord windRecord();

// With the export layer built, the module offers its MGT export window to the host.
class WindModule : public kit::KitModule
#ifdef KESTO_WIND_EXPORT
    ,
                   public MgtSource
#endif
{
public:
    WindModule(ModuleRoot& root, const ModuleRecord& rec);

    // Module api with the wind rules around the kit's.
    void calc() override;
    Json getState() const override;
    void setState(const Json& flat) override;
    void setCommon(const Json& common) override;
    bool hasResult() const override;
    ReportCheck canReport() const override;
#ifdef KESTO_WIND_EXPORT
    // Opens the export window of the structure type (refused with a toast before a finished run).
    void mgt() override;
#endif
    // Stores the export options; a shown result is recomputed at once instead of discarded.
    void saveMgtOptions(const Json& mgt);

    // For the screen's own windows and the tests.
    const WindRun& run() const { return m_run; }
    QString lastToast() const { return m_lastToast; }
    QDialog* openKztWindow();
    // Load-case options inside the results recompute at once.
    void setLoadOption(const std::string& key, bool on);
    // The structure-type switch: the roof type follows (a building's own roof type comes back).
    void switchMode(const std::string& mode);
    // Puts back the choices of `given` that no list offers (the kit sets them to their defaults).
    void keepChoices(const Json& given);
    // Applies a building shape read from the analysis model.
    void applyGenShape(const Json& shape, const QString& toastText);

protected:
    void buildPanel() override;
    kit::EngineAnswer compute(const Json& S) override;
    std::vector<std::string> extraSignature() const override;
    QString previewSvg() const override;
    QString previewHint() const override;
    std::vector<kit::SummaryFigure> summary() const override;
    void drawResult() override;
    std::vector<kit::AppendixBlock> appendix() const override;
    std::vector<NamedSvg> drawings() const override;
    QString helpText(const QString& key) const override;

private:
    void toast(const QString& text, bool error);
    QString axisOf(bool bAxis) const;
    QString dirLabel(const std::string& key) const;
    void keepRiseAngle(const std::string& changed);
    void buildInputs();
    void drawPlaceRows();
    // Member blocks and layouts of open frames and of free roofs checked with their columns.
    void drawMemberCard(const Prepared& p);
    void memberBlock(QVBoxLayout* lay, const std::string& kind, const Prepared& p);
    void columnLayoutBlock(QVBoxLayout* lay, const Prepared& p);
    void beamLayoutBlock(QVBoxLayout* lay, const Prepared& p);
    void braceLayoutBlock(QVBoxLayout* lay, const Prepared& p);
    // A number (or text) inside a record input such as openM.col.wx.
    QLineEdit* recordEdit(QLayout* into, const std::string& rec, const std::string& sub, const std::string& key,
                          const QString& label, const QString& unit, const QString& placeholder = {}, bool text = false);
    void recordSet(const std::string& rec, const std::string& sub, const std::string& key, const Json& v, bool rebuild);
    void fromGen();
    void drawFreeResult();
    void drawOpenResult();
    void drawMemberResult(bool figures);
    void drawDynamicCard();
    void drawLoadCaseCard();
    void drawDirectionTable();
    void drawDetails();
    void lazySection(const std::string& key, const QString& title, const std::function<void(QVBoxLayout*)>& fill);

    WindRun m_run;
    QString m_lastToast;
};

}  // namespace kesto::wind
