#pragma once

class QWidget;

namespace wdg {

// Before a window is shown: no larger than the work area of its screen (its frame included, as
// far as the frames of the windows already up tell), never below its minimum size, and centred
// on that area. Whatever size it asked for, the user's screen and scale decide. When even its
// layout's minimum (which grows with the font) does not fit, `corpo`, a control of the window's own
// layout, goes into a scroll area in its place: the form scrolls and every control stays in reach.
void caberNaTela(QWidget* janela, QWidget* corpo = nullptr);
// Fits it again once it is up, if the frame the window manager gave it then (unknown before) takes
// it out of the work area.
void caberComMoldura(QWidget* janela);

} // namespace wdg
