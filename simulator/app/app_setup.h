// The application's set-up before its first window.
#pragma once

class QApplication;

// Names the application, shows the platform's message boxes and the 3D card's driver dialog as Qt
// dialogs, and fits every window to the screen as it is shown.
void SetUpApplication(QApplication& app);
