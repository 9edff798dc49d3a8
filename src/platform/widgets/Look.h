#pragma once

class QApplication;
class QPalette;
class QStyle;
class QWidget;

namespace wdg {

// The program's look: Fusion under the program's own style, on the desktop's palette (light or
// dark) and font as Qt's platform theme gives them, with the program's colours on top: a quiet
// tint for alternate rows and its selection colours.
void applyLook(QApplication& app);

// Qt's own texts (the print dialog, a field's context menu, the standard buttons) in Brazilian
// Portuguese, from the translations installed with Qt. False when they are not installed.
bool installQtTranslations(QApplication& app);

// The program's colours over a palette of the desktop. The style applies them to whatever
// palette the platform's theme gives; a test shows a dark desktop with
// QApplication::setPalette(programPalette(dark)).
QPalette programPalette(const QPalette& desktop);

// The program's style over `base` (Fusion when none), owning it. It hands `base` one shared palette
// per set of colours, so that what `base` caches under a palette's key is found again by the next
// window, and keeps data-aware controls legible when locked.
QStyle* lookStyle(QStyle* base = nullptr);

// A data-aware control locked with its panel (a window browsing) shows its data in the normal
// text colour on a read-only background; it stays locked. Every data-aware control and grid calls
// this once; the look's style gives the control's class one locked palette, shared by all.
void keepLegibleWhenLocked(QWidget* control);

} // namespace wdg
