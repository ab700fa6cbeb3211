#pragma once
// Engineering symbols on screen: "fck" shows as f with a subscript ck in labels, headings, table cells
// and dialogs, never in input fields.
#include <QString>

class QWidget;

namespace kesto {

// Plain or rich text with its symbols typeset.
QString symRich(const QString& text);
// Keeps symbols under this widget as typed (inputs, code, the "?" buttons).
void markNoSym(QWidget* w);
bool underNoSym(QWidget* w);
// Typesets every label under w (and w itself). Texts read the same afterwards; running it again
// changes nothing.
void typesetTree(QWidget* w);

}  // namespace kesto
