#pragma once

// Whether the dark display is on, and the application's palette that goes with it.

class QPalette;

// Qt 6.4 has no colour scheme hint: a palette is dark when its window colour is.
bool isDarkPalette(const QPalette &palette);

// The desktop's own preference, read from the application palette the first time this is
// asked (before the program changes the palette): a dark window colour means a dark desktop.
bool desktopIsDark();
// The DarkColours setting once the user has chosen; until then the desktop's preference.
bool DarkColoursOn();
// Dark: the Fusion style with a dark palette for the whole program, so dialogs, lists and
// the output window follow. Light: the style and palette the program started with, which
// is left untouched unless the dark one was applied.
void applyApplicationColours(bool dark);
