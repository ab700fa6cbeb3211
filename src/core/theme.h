#pragma once
// Light and dark looks of the screen. Reports, PNG and PDF are always black on white.
#include <QColor>
#include <QString>

class QPalette;
class QWidget;

namespace kesto {

enum class Theme { Light, Dark };

// The stored theme ("kesto.theme" equal to "dark" selects the dark one).
Theme storedTheme();
void storeTheme(Theme t);
// Gives the window the theme's style sheet and the application the theme's palette, so widgets the
// style sheet does not name (tables, check boxes, popups) follow it too.
void applyTheme(QWidget* window, Theme t);
QString themeStyleSheet(Theme t);
QPalette themePalette(Theme t);

// Colour roles of the screen: the one table of colours per theme.
enum class Role {
    Ground,       // window background
    Panel,        // input panel, fields, dialogs
    Card,         // cards
    Text,
    Muted,        // secondary text of the frame (header, home)
    Line,         // frame lines
    Accent,
    Head,         // header bar
    CardLine,     // module cards and figure frames
    SoftLine,     // frames inside a card
    Note,         // secondary text on module screens
    Sub,          // small sub-labels
    Faint,        // a value not chosen yet, an option that is off
    Inverse,      // number badges, the chosen segment
    InverseText,
    Danger,       // text of a failing check
    DangerLine,
    DangerGround,
    DangerSoft,   // ground of a failing figure
    Warn,         // text of a caution
    WarnLine,
    WarnGround,
};
QColor themeColour(Theme t, Role r);

// What a widget says, coloured by the window's theme (also after the theme changes). Modules mark
// widgets with a tone instead of writing colours.
enum class Tone {
    None,
    Note,       // secondary text
    Sub,        // small sub-label
    Faint,      // a value not chosen yet, an option that is off
    Danger,     // failing text
    Warn,       // caution text
    Chip,       // a caution chip
    Badge,      // a number badge
    Segment,    // a segmented choice button (its chosen state)
    FailBox,    // a box that reports a failure
    StaleBox,   // a box that asks to recalculate
    Figure,     // a framed key figure
    FigureFail, // a key figure whose check fails
    Outline,    // a thin frame inside a card
};
void setTone(QWidget* w, Tone t);

}  // namespace kesto
