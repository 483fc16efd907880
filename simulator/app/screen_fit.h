// Keeps the program's windows inside the screen: each window, as it is shown, fits the free area
// of its screen.
#pragma once
#include <QMargins>
#include <QRect>

class QApplication;
class QWidget;

// From now on every window the application shows is fitted with FitWindowToScreen first.
void FitWindowsToScreen(QApplication& app);

// Fits a window that is about to be shown into the free area of its screen, less the frame the
// window system puts around it.
void FitWindowToScreen(QWidget* window);

// Fits the window into `free`, less `frame`: a window that fits keeps its size; a larger one
// shrinks, down to its minimum; one whose minimum is still too large shows its content in a
// scroll area (a main window its central widget), its dialog buttons kept in view below it.
// A window placed by the program is moved inside; the others are placed by Qt or the window
// system. Maximised and full-screen windows are left as they are.
void FitWindowInto(QWidget* window, const QRect& free, const QMargins& frame);
