#pragma once

namespace kesto {

// Loads the embedded faces of the program's typeface (report/model/typeface.h) and makes it the
// application font, so screens, PNG exports and printed reports look the same on every machine.
void installFonts();

}  // namespace kesto
