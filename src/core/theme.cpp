#include "core/theme.h"

#include <QWidget>

#include "core/settingsstore.h"

namespace kesto {

Theme storedTheme() {
    auto v = SettingsStore::instance().get("kesto.theme");
    return v && *v == "dark" ? Theme::Dark : Theme::Light;
}

void storeTheme(Theme t) { SettingsStore::instance().set("kesto.theme", t == Theme::Dark ? "dark" : "light"); }

QString themeStyleSheet(Theme t) {
    struct P { const char *bg, *panel, *card, *text, *muted, *line, *accent, *head; } p =
        t == Theme::Dark ? P{"#15171a", "#1d2024", "#22262b", "#e7e9ec", "#9aa3ad", "#343a42", "#f97316", "#111315"}
                         : P{"#f4f5f7", "#ffffff", "#ffffff", "#1d2125", "#6b7480", "#dde1e6", "#f97316", "#ffffff"};
    QString s = QStringLiteral(R"(
QWidget#host, QWidget#home, QWidget#modulearea, QScrollArea#homescroll > QWidget > QWidget { background: %1; color: %4; }
QWidget#header { background: %8; border-bottom: 1px solid %6; }
QLabel, QCheckBox, QRadioButton { color: %4; }
QLabel#brand { font-weight: 800; font-size: 17px; }
QLabel#headname { font-weight: 700; font-size: 15px; }
QLabel#subline, QLabel.muted, QLabel#rowlabel, QLabel#cardsub { color: %5; }
QLabel#rownum { color: %7; font-weight: 800; font-size: 15px; }
QLabel#rowlabel { font-weight: 700; }
QLabel#briefgroup { color: %7; }
QPushButton { background: %3; color: %4; border: 1px solid %6; border-radius: 6px; padding: 5px 11px; }
QPushButton:hover { border-color: %7; }
QPushButton#primary { background: %7; color: #ffffff; border-color: %7; font-weight: 700; }
QPushButton[danger="true"] { background: #dc2626; color: #ffffff; border-color: #dc2626; }
QPushButton#tab:checked { background: %7; color: #ffffff; border-color: %7; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { background: %2; color: %4; border: 1px solid %6; border-radius: 5px; padding: 4px 6px; }
QFrame#card, QFrame#modcard, QFrame#panelbox, QFrame#genbar { background: %3; border: 1px solid %6; border-radius: 9px; }
QFrame#modcard:hover { border-color: %7; }
QLabel#cardname { font-weight: 700; font-size: 14px; }
QLabel#pill { background: %7; color: #ffffff; border-radius: 7px; padding: 1px 5px; font-size: 9px; font-weight: 800; }
QLabel#check { color: #16a34a; font-weight: 800; }
QLabel#verbadge { color: %5; border: 1px solid %6; border-radius: 7px; padding: 0px 5px; font-size: 10px; font-weight: 700; }
QLabel#verbadge[preview="true"] { color: %7; border-color: %7; }
QWidget#modal-overlay[floating="false"] { background: rgba(0,0,0,90); }
QFrame#modal { background: %2; border: 1px solid %6; border-radius: 10px; }
QWidget#modal-head { border-bottom: 1px solid %6; }
QLabel#modal-title { font-weight: 700; font-size: 15px; }
QLabel#toast { background: #16a34a; color: #ffffff; border-radius: 8px; padding: 8px 18px; font-weight: 700; }
QLabel#toast[error="true"] { background: #dc2626; }
QWidget#inputpanel { background: %2; border-left: 1px solid %6; }
QWidget#splitter-handle { background: %6; }
QWidget#splitter-handle:hover { background: %7; }
QMenu { background: %2; color: %4; border: 1px solid %6; }
QMenu::item:selected { background: %7; color: #ffffff; }
)");
    return s.arg(p.bg, p.panel, p.card, p.text, p.muted, p.line, p.accent, p.head);
}

void applyTheme(QWidget* window, Theme t) {
    window->setStyleSheet(themeStyleSheet(t));
    window->setProperty("theme", t == Theme::Dark ? "dark" : "light");
}

}  // namespace kesto
