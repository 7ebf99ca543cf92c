#pragma once

#include <QString>

namespace Paths {

// The folder of the program's data files: beside the executable when a build put them
// there, else ../share/vellumo relative to it (an installed program).
QString dataDir();
// The same choice for a program in programDir, without the environment's override.
QString dataDirFor(const QString &programDir);
QString dataFile(const QString &relative);

// The user's private folder for the program's work files: a 0700 folder inside the system's
// temporary folder, made on first use. Empty when it cannot be made safely.
QString privateTempDir();

// The user's private runtime folder ($XDG_RUNTIME_DIR, else the private temporary folder).
QString runtimeDir();

// The display the windows of a start go to, as a name fit for a file, so that one program
// runs per display: from the platform the toolkit will use ($QT_QPA_PLATFORM, else Wayland
// in a Wayland session, else X11) and that platform's display ($DISPLAY without its screen,
// $WAYLAND_DISPLAY). A platform without a display (offscreen) is named alone.
QString displayKey(const QString &qpaPlatform, const QString &x11Display,
                   const QString &waylandDisplay, const QString &sessionType);
// The same from this process's environment.
QString displayKey();

} // namespace Paths
