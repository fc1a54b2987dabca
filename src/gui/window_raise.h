#pragma once

class QWindow;

// Brings the window to the front as the user left it: maximised, full screen, or at its own
// size and place. Only a minimised window changes, back to the state it had before.
void bringToFront(QWindow *window);
