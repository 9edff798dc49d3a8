#pragma once

class QApplication;
class QWidget;

namespace wdg {

// The program's look: one style and font everywhere, a quiet palette whose alternate rows are a
// light tint, tool tips in the standard colours.
void applyLook(QApplication& app);

// A data-aware control locked with its panel (a window browsing) shows its data in the normal
// text colour on a read-only background; it stays locked. Every data-aware control and grid calls
// this once.
void keepLegibleWhenLocked(QWidget* control);

} // namespace wdg
