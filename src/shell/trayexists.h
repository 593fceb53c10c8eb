#pragma once
// Whether the desktop offers a taskbar tray: the one test behind the Hide caption, the first-run tray setting and
// the setup dialog's tray option.

bool trayExists();
