#pragma once

class QApplication;

namespace wdg {

// The program's look: one style and font everywhere, a quiet palette whose alternate rows are a
// light tint, tool tips in the standard colours.
void applyLook(QApplication& app);

} // namespace wdg
