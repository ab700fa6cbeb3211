#pragma once
#include "core/typeset.h"
// The module screen kit: what every screen module is built from. A module subclasses KitModule,
// declares its inputs (Schema), builds its panel from the kit's rows and cards, runs its engine in
// compute(), and fills the output and the report through the hooks below. The kit owns the state
// record and its autosave, the calculation status, the output drawing and the report layout, and is
// the module api the host drives.
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/kit/calculation.h"
#include "core/kit/kitmodel.h"
#include "core/kit/modulereport.h"
#include "core/module.h"
#include "core/report/reportkit.h"

class QLabel;
class QProgressBar;
class QVBoxLayout;
class QLayout;
class QSvgRenderer;
class QTimer;
class QToolButton;

namespace kesto {

class ModuleRoot;

namespace kit {

class HelpPopup;

// A drawing parsed once for all the views that show the same SVG text.
struct SvgSlot {
    std::shared_ptr<QSvgRenderer> renderer;
};

// The "?" beside a label. Hover or focus opens its popup, a click toggles it.
class HelpButton : public QWidget {
    Q_OBJECT
public:
    HelpButton(const QString& key, std::function<void(HelpButton*)> open, QWidget* parent = nullptr);
    QString key() const { return m_key; }
    QToolButton* button() const { return m_button; }
    // 0 off; 1 just opened; 2 after 600 ms; 3 from 1400 ms on.
    int highlight() const { return m_highlight; }
    void setHighlight(int stage);

private:
    QString m_key;
    QToolButton* m_button;
    int m_highlight = 0;
};

struct SummaryFigure {
    QString title, value, sub;
    bool fail = false;  // highlighted: the check it shows fails
};

struct NumberOpts {
    double step = 1;
    std::optional<double> min, max;
    QString sub;  // small sub-label
};

class KitModule : public ModuleApi, public FigureSource, public ResultSource {
public:
    KitModule(ModuleRoot& root, const ModuleRecord& rec, Schema schema, QString settingsKey);
    ~KitModule() override;

    // Mount: defaults, stored record, normalisation, then panel and output (no calculation). Called
    // once right after construction, when the module's hooks are in place.
    void start();

    // Module api.
    void calc() override;
    Json getState() const override;
    void setState(const Json& flat) override;
    void setCommon(const Json& common) override;
    bool hasResult() const override;
    ReportCheck canReport() const override;
    void renderReport(ReportKit& kit) override;
    std::vector<NamedSvg> figs() override;
    CalcOutcome outcome() const override;

    const Json& S() const { return m_S; }
    const Outcome& R() const { return m_R; }
    const CalcStatus& calcStatus() const { return m_calc; }
    const Schema& schema() const { return m_schema; }
    const ModuleRecord& record() const { return m_rec; }
    QString projName() const { return m_projName; }
    QString settingsKey() const { return m_key; }

    // A heavy calculation is under way (its progress line stands above the results).
    bool calculating() const { return static_cast<bool>(m_running); }
    // Waits for the heavy calculation under way and draws its answer.
    void finishCalculation();

    // Stores one input as its row does and runs the update.
    void setValue(const std::string& key, const Json& value);
    // Stores one input without drawing, for a caller that calculates right after (one redraw, in
    // which unchanged cards stay).
    void store(const std::string& key, const Json& value);

    // For the screen and its tests.
    ModuleRoot& root() const { return m_root; }
    QWidget* row(const std::string& key) const;
    QWidget* input(const std::string& key) const;
    std::vector<QFrame*> cards() const { return m_cards; }
    QWidget* outputBody() const { return m_outBody; }
    HelpPopup* helpPopup() const;
    void rebuildPanel();
    // Draws the output again. Only the items (cards, boxes, lines) whose content changed are
    // replaced; an item that shows exactly what the one on screen shows stays, with its layout.
    void redraw();
    // What the last redraw did: items kept from the screen, the object names of those built anew, and
    // of those that kept their place and took new texts, cells or drawings.
    struct RedrawCount {
        int kept = 0;
        QStringList built;
        QStringList updated;
    };
    const RedrawCount& lastRedraw() const { return m_lastRedraw; }

protected:
    // ---- module hooks
    virtual void buildPanel() = 0;
    // The engine call. A module runs its calculation here (core/kit/calculation.h) and returns
    // answerOf() of it, keeping what the screen draws from, so the screen and `kesto calc` agree.
    // A module with a heavy calculation leaves this alone (it runs the registered one through adopt()).
    virtual EngineAnswer compute(const Json& S);

    // ---- heavy calculations
    // A module whose calculation is registered under the module's id with CalcEntry::heavy set
    // (core/kit/calculation.h) says no more: calc() hands a copy of the inputs to that calculation on
    // a worker thread and returns at once. While it runs, a thin progress line ("kitbusy") stands
    // above the results and the screen stays usable. A newer calc() or setState() supersedes the run:
    // its ctx.stopped() turns true and its answer is dropped, so a late answer is never drawn over a
    // newer one. The answer comes back on the screen's thread through adopt(), which keeps what the
    // screen draws from, and is drawn; an input changed meanwhile leaves it marked stale. A screen
    // nobody sees (`kesto report`) calculates at once. calc() overrides that read the result should
    // do so in calculated(), which follows every calculation that reached the screen.
    virtual EngineAnswer adopt(const Calculation& c) { return answerOf(c); }
    virtual CalcContext calcContext() const { return {}; }
    virtual void calculated() {}
    // Extra signature parts (a model fingerprint, a member-force signature).
    virtual std::vector<std::string> extraSignature() const { return {}; }
    // Upgrades a stored record of an older layout number before it is merged.
    virtual void upgrade(Json& /*stored*/, int /*fromVer*/) {}
    virtual QString previewSvg() const { return {}; }
    virtual QString previewHint() const { return {}; }
    virtual std::vector<SummaryFigure> summary() const { return {}; }
    // The module's result cards (output builders below). The output is compared item by item with
    // what is on screen, so an item must show everything its handlers act on; outputBody() still
    // holds the items on screen while this runs: drawnItem() finds what this drawing made. A widget
    // the module keeps a pointer to, or that holds state of its own (an interactive plan), is marked
    // with markLive(): the item holding it is rebuilt on every drawing instead of being kept. An item
    // without buttons or inputs that differs only in label texts, outTable cells and figures keeps
    // its place and takes the new ones: connect nothing to a table from outTable.
    virtual void drawResult() {}
    static void markLive(QWidget* w);
    virtual std::vector<AppendixBlock> appendix() const { return {}; }
    virtual std::vector<NamedSvg> drawings() const { return {}; }
    // Help content: a sentence or small table (rich text), built when shown; title when a row has no label.
    virtual QString helpText(const QString& /*key*/) const { return {}; }
    virtual QString helpTitle(const QString& /*key*/) const { return {}; }
    virtual ReportTitle reportTitle() const;
    virtual std::vector<KeyFigure> keyFigures() const { return {}; }
    // The module's report pages; the first goes on the cover below the kit's title, figures and
    // "주의" box. Use sectionTitle() for the numbered section headings. A module whose report is
    // registered (core/kit/modulereport.h) leaves these report hooks alone.
    virtual std::vector<std::vector<ReportKit::Block>> reportPages(ReportKit& /*kit*/) { return {}; }
    // The calculation the screen's answer came from: a registered report is made from it and the
    // record. compute() and adopt() through the kit keep it; a module overriding compute() hands it
    // over here.
    void keepCalculation(Calculation c);

    // ---- panel builders (rows go into the current card)
    QFrame* card(const QString& title);
    QWidget* numberRow(const std::string& key, const QString& label, const QString& unit, NumberOpts o = {});
    QWidget* compactRow(const std::string& key, const QString& label, const QString& unit, NumberOpts o = {});
    QWidget* choiceRow(const std::string& key, const QString& label);
    QWidget* textRow(const std::string& key, const QString& label, const QString& placeholder = {});
    // rebuild: a change rebuilds the panel (options that show or hide other inputs).
    QWidget* segmentedRow(const std::string& key, const QString& label, bool rebuild = false);
    QWidget* checkRow(const std::string& key, const QString& label);
    // Two rows side by side.
    QWidget* pairs(QWidget* left, QWidget* right);
    // A line of note text (where the model came from, a hint) and a row of action buttons, e.g. the
    // model card's "From Gen" / "젠 선택 읽기".
    QLabel* noteRow(const QString& objectName, const QString& text);
    struct PanelButton {
        QString label, objectName;
        std::function<void()> onClick;
    };
    QWidget* buttonRow(const std::vector<PanelButton>& buttons);
    // Any other widget as a row: into the current card, or the panel itself before the first card.
    void addToPanel(QWidget* row);

    // ---- output builders (into the output area while drawResult runs)
    // An item (card, box, line) this drawing made, by object name; dropDrawn() takes it out again.
    QWidget* drawnItem(const QString& name) const;
    void dropDrawn(const QString& name);
    QVBoxLayout* outCard(const QString& title);
    QLabel* outText(const QString& text, QLayout* into = nullptr);
    QWidget* outFigure(const QString& svg, QLayout* into = nullptr);
    QWidget* outTable(const std::vector<QStringList>& rows, QLayout* into = nullptr);
    // A titled section whose open state is kept in S.ui.sec[key].
    QWidget* collapsible(const std::string& key, const QString& title, bool defaultOpen,
                         const std::function<void(QVBoxLayout*)>& fill, QLayout* into = nullptr);
    // The same, but a closed section is filled by lazyFill (which must own what it draws from) when
    // first opened. Set the property "kitcontent" on the returned box to what it would show, so that
    // a redraw can keep an unchanged closed one.
    QWidget* section(const std::string& key, const QString& title, bool defaultOpen,
                     const std::function<void(QVBoxLayout*)>& fill, const std::function<void(QVBoxLayout*)>& lazyFill,
                     QLayout* into = nullptr);

    // "1. 설계 조건 (Design Basis)": the kit's report numbers it.
    static QString sectionTitle(const QString& ko, const QString& en);
    static QString q(const std::string& s) { return QString::fromStdString(s); }
    double num(const std::string& key) const;

private:
    QWidget* labelled(const std::string& key, const QString& label, const QString& sub, QWidget* field,
                      const QString& unit, bool compact);
    void update();
    void note();  // the update without the redraw
    struct Running;
    void startRun(const CalcEntry& e);
    void landRun(const std::shared_ptr<Running>& run, Calculation c);
    void supersede();
    void showBusy(bool on);
    void settle(const std::string& isig);
    void save();
    void markInputs();
    void drawOutput();
    void drawOnce();
    void openHelp(HelpButton* b);
    void numberCards();
    std::string currentSignature() const;
    QWidget* failureBox(const QString& title, const QStringList& lines, bool soft);

    ModuleRoot& m_root;
    ModuleRecord m_rec;
    Schema m_schema;
    QString m_key;
    Json m_S;
    Outcome m_R;
    std::shared_ptr<const Calculation> m_kept;  // what m_R came from, when known
    CalcStatus m_calc;
    QString m_projName;

    QPointer<QWidget> m_panelBody;
    std::vector<std::pair<QPointer<QLabel>, QString>> m_panelLabels;  // as last typeset
    QPointer<QWidget> m_outBody;
    QVBoxLayout* m_drawn = nullptr;  // the items of the drawing under way
    struct Shown {
        QPointer<QWidget> w;
        QString sig;    // what it shows
        QString shape;  // the same without texts, cells and drawings; empty: never updated in place
    };
    std::vector<Shown> m_shown;
    RedrawCount m_lastRedraw;
    bool m_drawing = false;
    bool m_drawAgain = false;
    // Parsed drawings by SVG text: those of the shown output, and those of the drawing under way.
    QHash<QString, std::shared_ptr<SvgSlot>> m_svgCache, m_svgUsed;
    QVBoxLayout* m_target = nullptr;   // the current card's layout
    QVBoxLayout* m_outLayout = nullptr;
    std::vector<QFrame*> m_cards;
    std::map<std::string, QWidget*> m_rows;
    std::map<std::string, QWidget*> m_inputs;
    bool m_building = false;
    QPointer<HelpPopup> m_popup;
    std::shared_ptr<Running> m_running;     // the heavy run whose answer the screen waits for
    std::shared_ptr<char> m_alive = std::make_shared<char>();  // answers of runs look here first
    QPointer<QProgressBar> m_busy;
};

// The popup of a "?" button: one per window, open for one button at a time.
class HelpPopup : public QFrame {
    Q_OBJECT
public:
    explicit HelpPopup(QWidget* window);
    void showFor(HelpButton* b, const QString& title, const QString& body, int panelLeft);
    void closeSoon();  // 140 ms after the pointer left both button and popup
    void closeNow();
    HelpButton* owner() const { return m_owner; }
    // The title as plain text (the label shows it typeset).
    QString title() const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QLabel* m_title;
    QLabel* m_body;
    QString m_plainTitle;
    QPointer<HelpButton> m_owner;
    QTimer* m_close;
    QTimer* m_hl1;
    QTimer* m_hl2;
};

using kesto::typesetTree;

// Mounts a kit module: constructs it and starts it.
template <class T, class... A>
std::unique_ptr<ModuleApi> mount(ModuleRoot& root, A&&... args) {
    auto m = std::make_unique<T>(root, std::forward<A>(args)...);
    m->start();
    return m;
}

}  // namespace kit
}  // namespace kesto
