/*
 * Keeps one table of hex colours per theme and serves it three ways: single colours by role, a
 * style sheet whose $names are replaced by the theme's colours, and a dark palette laid over the
 * application's starting palette. applyTheme sets the palette before the window's style sheet.
 * setTone tags a widget with a themeTone property that the sheet's *[themeTone=…] selectors match,
 * and repolishes the widget when it is already polished. The chosen theme is kept in the settings
 * store under "kesto.theme".
 */
#include "core/theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include "core/settingsstore.h"

namespace kesto {

namespace {

// One string per Role, in the enum's order; kLight and kDark fill these fields by position, so a
// field added or moved here must be matched in both tables, in colourOf and in fill's name list.
struct Colours {
    const char* ground;
    const char* panel;
    const char* card;
    const char* text;
    const char* muted;
    const char* line;
    const char* accent;
    const char* head;
    const char* cardLine;
    const char* softLine;
    const char* note;
    const char* sub;
    const char* faint;
    const char* inverse;
    const char* inverseText;
    const char* danger;
    const char* dangerLine;
    const char* dangerGround;
    const char* dangerSoft;
    const char* warn;
    const char* warnLine;
    const char* warnGround;
};

// Every text colour here reads at a contrast of at least 4.5 on the grounds it is used on, except
// Faint, which marks what is off or not chosen yet.
constexpr Colours kLight{"#f4f5f7", "#ffffff", "#ffffff", "#1d2125", "#6b7480", "#dde1e6", "#f97316", "#ffffff",
                         "#d4d4d8", "#e4e4e7", "#52525b", "#71717a", "#a1a1aa", "#111111", "#ffffff",
                         "#b91c1c", "#dc2626", "#fee2e2", "#fef2f2", "#b45309", "#f59e0b", "#fef3c7"};
// Same field order as kLight; the accent is the same in both themes.
constexpr Colours kDark{"#15171a", "#1d2024", "#22262b", "#e7e9ec", "#9aa3ad", "#343a42", "#f97316", "#111315",
                        "#3a4048", "#30363d", "#b8bfc7", "#9aa3ad", "#6b737c", "#e7e9ec", "#15171a",
                        "#f87171", "#ef4444", "#3b1a1d", "#2f1c1f", "#fbbf24", "#d97706", "#3a2e12"};

// Each of the 22 Role members has a case, so the final return of text is reached only for a value
// outside the named members.
const char* colourOf(const Colours& c, Role r) {
    switch (r) {
    case Role::Ground: return c.ground;
    case Role::Panel: return c.panel;
    case Role::Card: return c.card;
    case Role::Text: return c.text;
    case Role::Muted: return c.muted;
    case Role::Line: return c.line;
    case Role::Accent: return c.accent;
    case Role::Head: return c.head;
    case Role::CardLine: return c.cardLine;
    case Role::SoftLine: return c.softLine;
    case Role::Note: return c.note;
    case Role::Sub: return c.sub;
    case Role::Faint: return c.faint;
    case Role::Inverse: return c.inverse;
    case Role::InverseText: return c.inverseText;
    case Role::Danger: return c.danger;
    case Role::DangerLine: return c.dangerLine;
    case Role::DangerGround: return c.dangerGround;
    case Role::DangerSoft: return c.dangerSoft;
    case Role::Warn: return c.warn;
    case Role::WarnLine: return c.warnLine;
    case Role::WarnGround: return c.warnGround;
    }
    return c.text;
}

// Gives the property value that the themeTone selectors in themeStyleSheet match; None maps to the
// empty string, which setTone turns into clearing the property.
const char* toneName(Tone t) {
    switch (t) {
    case Tone::None: return "";
    case Tone::Note: return "note";
    case Tone::Sub: return "sub";
    case Tone::Faint: return "faint";
    case Tone::Danger: return "danger";
    case Tone::Warn: return "warn";
    case Tone::Chip: return "chip";
    case Tone::Badge: return "badge";
    case Tone::Segment: return "segment";
    case Tone::FailBox: return "failbox";
    case Tone::StaleBox: return "stalebox";
    case Tone::Figure: return "figure";
    case Tone::FigureFail: return "figurefail";
    case Tone::Outline: return "outline";
    }
    return "";
}

// $name in the sheet stands for the colour of that role.
QString fill(const char* sheet, Theme t) {
    // Any theme other than Dark reads the light table.
    const Colours& c = t == Theme::Dark ? kDark : kLight;
    // All names are lower case because the scan below ends a name at the first character that is
    // not a lower-case letter; a name with a capital could never match.
    const std::pair<const char*, Role> names[] = {
        {"ground", Role::Ground},     {"panel", Role::Panel},
        {"card", Role::Card},         {"text", Role::Text},
        {"muted", Role::Muted},       {"line", Role::Line},
        {"accent", Role::Accent},     {"head", Role::Head},
        {"cardline", Role::CardLine}, {"softline", Role::SoftLine},
        {"note", Role::Note},         {"sub", Role::Sub},
        {"faint", Role::Faint},       {"inverse", Role::Inverse},
        {"inversetext", Role::InverseText}, {"danger", Role::Danger},
        {"dangerline", Role::DangerLine}, {"dangerground", Role::DangerGround},
        {"dangersoft", Role::DangerSoft}, {"warn", Role::Warn},
        {"warnline", Role::WarnLine}, {"warnground", Role::WarnGround},
    };
    const QString in = QString::fromUtf8(sheet);
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size();) {
        if (in[i] != u'$') {
            out += in[i++];
            continue;
        }
        // The name is the longest run of lower-case letters after $. For example, "$cardline;"
        // gives "cardline" and j stops at ';', and "$dangerline" reads as one name, never as
        // "danger" followed by "line".
        qsizetype j = i + 1;
        while (j < in.size() && in[j].isLower()) ++j;
        const QStringView name = QStringView(in).mid(i + 1, j - i - 1);
        bool found = false;
        for (const auto& [n, r] : names)
            if (name == QLatin1String(n)) {
                out += QLatin1String(colourOf(c, r));
                found = true;
                break;
            }
        // An unknown name, or a $ with no letters after it, is copied through unchanged, so "$foo"
        // stays "$foo".
        if (!found) out += in.mid(i, j - i);
        i = j;
    }
    return out;
}

}  // namespace

// No stored value, or any value other than "dark", gives Light.
Theme storedTheme() {
    auto v = SettingsStore::instance().get("kesto.theme");
    return v && *v == "dark" ? Theme::Dark : Theme::Light;
}

void storeTheme(Theme t) { SettingsStore::instance().set("kesto.theme", t == Theme::Dark ? "dark" : "light"); }

QColor themeColour(Theme t, Role r) { return QColor(QLatin1String(colourOf(t == Theme::Dark ? kDark : kLight, r))); }

// Colours written as hex in this sheet stay the same in both themes; only the $ names follow the
// theme.
QString themeStyleSheet(Theme t) {
    return fill(R"(
QWidget#host, QWidget#home, QWidget#modulearea, QScrollArea#homescroll > QWidget > QWidget { background: $ground; color: $text; }
QWidget#header { background: $head; border-bottom: 1px solid $line; }
QLabel, QCheckBox, QRadioButton { color: $text; }
QLabel#brand { font-weight: 800; font-size: 17px; }
QLabel#headname { font-weight: 700; font-size: 15px; }
QLabel#subline, QLabel.muted, QLabel#rowlabel, QLabel#cardsub { color: $muted; }
QLabel#rownum { color: $accent; font-weight: 800; font-size: 15px; }
QLabel#rowlabel { font-weight: 700; }
QLabel#briefgroup { color: $accent; }
QPushButton { background: $card; color: $text; border: 1px solid $line; border-radius: 6px; padding: 5px 11px; }
QPushButton:hover { border-color: $accent; }
QPushButton#primary { background: $accent; color: #ffffff; border-color: $accent; font-weight: 700; }
QPushButton[danger="true"] { background: #dc2626; color: #ffffff; border-color: #dc2626; }
QPushButton#tab:checked { background: $accent; color: #ffffff; border-color: $accent; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { background: $panel; color: $text; border: 1px solid $line; border-radius: 5px; padding: 4px 6px; }
QFrame#card, QFrame#modcard, QFrame#panelbox, QFrame#genbar { background: $card; border: 1px solid $line; border-radius: 9px; }
QFrame#modcard:hover { border-color: $accent; }
QLabel#cardname { font-weight: 700; font-size: 14px; }
QLabel#pill { background: $accent; color: #ffffff; border-radius: 7px; padding: 1px 5px; font-size: 9px; font-weight: 800; }
QLabel#check { color: #16a34a; font-weight: 800; }
QLabel#verbadge { color: $muted; border: 1px solid $line; border-radius: 7px; padding: 0px 5px; font-size: 10px; font-weight: 700; }
QLabel#verbadge[preview="true"] { color: $accent; border-color: $accent; }
QWidget#modal-overlay[floating="false"] { background: rgba(0,0,0,90); }
QFrame#modal { background: $panel; border: 1px solid $line; border-radius: 10px; }
QWidget#modal-head { border-bottom: 1px solid $line; }
QLabel#modal-title { font-weight: 700; font-size: 15px; }
QLabel#toast { background: #16a34a; color: #ffffff; border-radius: 8px; padding: 8px 18px; font-weight: 700; }
QLabel#toast[error="true"] { background: #dc2626; }
QWidget#inputpanel { background: $panel; border-left: 1px solid $line; }
QWidget#splitter-handle { background: $line; }
QWidget#splitter-handle:hover { background: $accent; }
QMenu { background: $panel; color: $text; border: 1px solid $line; }
QMenu::item:selected { background: $accent; color: #ffffff; }
QFrame[kitcard="true"] { border: 1px solid $cardline; background: $card; }
*[themeTone="note"] { color: $note; }
*[themeTone="sub"] { color: $sub; }
*[themeTone="faint"], QLabel#rowlabel[themeTone="faint"] { color: $faint; }
*[themeTone="danger"] { color: $danger; }
*[themeTone="warn"] { color: $warn; }
QLabel[themeTone="chip"] { background: $warnground; color: $text; }
QLabel[themeTone="badge"] { background: $inverse; color: $inversetext; }
QPushButton[themeTone="segment"]:checked { background: $inverse; color: $inversetext; }
QFrame[themeTone="failbox"] { background: $dangerground; border: 1px solid $dangerline; }
QFrame[themeTone="stalebox"] { background: $warnground; border: 1px solid $warnline; }
QFrame[themeTone="figure"] { border: 1px solid $cardline; }
QFrame[themeTone="figurefail"] { border: 2px solid $dangerline; background: $dangersoft; }
QFrame[themeTone="outline"] { border: 1px solid $softline; }
)",
                t);
}

QPalette themePalette(Theme t) {
    // The light theme keeps the palette the program started with.
    static const QPalette light = QApplication::palette();
    // The static copy is taken on the first call, which comes before applyTheme sets any palette
    // of its own, so Light hands back the palette the program started with.
    if (t == Theme::Light) return light;
    auto c = [](Role r) { return themeColour(Theme::Dark, r); };
    // Dark starts from that copy, so roles not listed below keep their starting values.
    QPalette p = light;
    const QColor text = c(Role::Text);
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, c(Role::Ground)},       {QPalette::WindowText, text},
        {QPalette::Base, c(Role::Card)},           {QPalette::AlternateBase, c(Role::Panel)},
        {QPalette::Text, text},                    {QPalette::Button, c(Role::Card)},
        {QPalette::ButtonText, text},              {QPalette::BrightText, QColor("#ffffff")},
        {QPalette::ToolTipBase, c(Role::Panel)},   {QPalette::ToolTipText, text},
        {QPalette::PlaceholderText, c(Role::Muted)}, {QPalette::Light, c(Role::CardLine)},
        {QPalette::Midlight, c(Role::SoftLine)},   {QPalette::Mid, c(Role::Line)},
        {QPalette::Dark, QColor("#0d0f11")},       {QPalette::Shadow, QColor("#000000")},
        {QPalette::Highlight, c(Role::Accent)},    {QPalette::HighlightedText, QColor("#ffffff")},
        {QPalette::Link, QColor("#7cb4ff")},       {QPalette::LinkVisited, QColor("#b69cff")},
    };
    for (const auto& [role, colour] : roles) p.setColor(role, colour);
    // In the disabled state the three text roles use Faint, the colour the table keeps for what is
    // off.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(Role::Faint));
    return p;
}

void applyTheme(QWidget* window, Theme t) {
    // The palette first: the style sheet below repolishes every widget against it.
    const QPalette pal = themePalette(t);
    // The palette is set only when it differs, so reapplying the same theme triggers no
    // application-wide palette change.
    if (QApplication::palette() != pal) QApplication::setPalette(pal);
    window->setProperty("theme", t == Theme::Dark ? "dark" : "light");
    window->setStyleSheet(themeStyleSheet(t));
}

// Returns early when the tone is unchanged. A widget with no property reads as an empty string,
// the same as None, so clearing an untagged widget does nothing.
void setTone(QWidget* w, Tone t) {
    const QString name = QLatin1String(toneName(t));
    if (w->property("themeTone").toString() == name) return;
    w->setProperty("themeTone", t == Tone::None ? QVariant() : QVariant(name));
    // A property selector is matched when the widget is polished.
    if (w->testAttribute(Qt::WA_WState_Polished)) {
        // Unpolish then polish makes the style match the sheet against the new property value; a
        // widget not polished yet picks the value up when it is first polished.
        w->style()->unpolish(w);
        w->style()->polish(w);
        w->update();
    }
}

}  // namespace kesto
