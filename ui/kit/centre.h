#pragma once
// Dialogs that keep no place of their own open centred on the screen, frame
// included, every time they are shown.

class QWidget;

namespace movrek::ui {

// Centres the window (its frame as the window manager draws it) on the
// available area of the screen it is on; a window larger than that area keeps
// its top left corner, and with it its title bar, on it. Called as it is
// shown; the window stays centred when its frame turns out other than expected.
void centreOnScreen(QWidget *w);

} // namespace movrek::ui
