// Kestrovane: the program block.
#include <QApplication>

#include "app/app_setup.h"
#include "app/main_window.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    TVaruRor window;
    // When FormCreate returns false, for example when the user declines to share a data root in
    // use, the program ends with status 0 before any window is shown.
    if (!window.FormCreate())
        return 0;
    window.show();
    return app.exec();
}
