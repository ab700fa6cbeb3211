#pragma once

namespace kesto {

// Loads the embedded NanumGothic faces and makes NanumGothic the application font, so screens,
// PNG exports and printed reports look the same on every machine.
void installFonts();

}  // namespace kesto
