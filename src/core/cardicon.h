#pragma once
// Card icons and the product mark: a near-black rounded square, a white outline, and an orange band
// clipped to the outline.
#include <QImage>

#include "core/module.h"

namespace kesto {

// The built-in icon picked by a record's letter when it brings none.
CardIcon defaultCardIcon(char letter);
CardIcon productMarkIcon();

// The icon as SVG text in its 64 × 64 box (the band is clipped by compositing, see renderCardIcon).
QImage renderCardIcon(const CardIcon& icon, int sizePx, qreal dpr = 1.0);

}  // namespace kesto
