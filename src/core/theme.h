#pragma once
// Light and dark looks of the screen. Reports, PNG and PDF are always black on white.
#include <QString>

class QWidget;

namespace kesto {

enum class Theme { Light, Dark };

// The stored theme ("kesto.theme" equal to "dark" selects the dark one).
Theme storedTheme();
void storeTheme(Theme t);
void applyTheme(QWidget* window, Theme t);
QString themeStyleSheet(Theme t);

}  // namespace kesto
