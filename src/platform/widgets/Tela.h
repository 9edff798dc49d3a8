#pragma once

class QWidget;

namespace wdg {

// Before a window is shown: no larger than the work area of its screen (its frame included, as
// far as the frames of the windows already up tell), never below its minimum size, and centred
// on that area. Whatever size it asked for, the user's screen and scale decide.
void caberNaTela(QWidget* janela);
// Fits it again once it is up, if the frame the window manager gave it then (unknown before) takes
// it out of the work area.
void caberComMoldura(QWidget* janela);

} // namespace wdg
