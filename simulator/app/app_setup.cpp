// The application's set-up before its first window.
#include "app/app_setup.h"

#include <QApplication>

#include "app/qt_message_box.h"
#include "app/screen_fit.h"
#include "forms/card_driver_dialog.h"
#include "platform/card_dialog.h"
#include "platform/msgbox.h"

void SetUpApplication(QApplication& app)
{
    QApplication::setApplicationName("Kestrovane");
    // Set before the main window is built in main, so a message box raised while the window is
    // made already uses the Qt dialog.
    plat_message_box_set_handler(QtMessageBox);
    plat_card_dialog_set_handler(CardDriverDialog);
    FitWindowsToScreen(app);
}
