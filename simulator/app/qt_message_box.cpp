// The simulator's message boxes: the plain message, and the Qt boxes shown only on the GUI thread.
#include "app/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "app/sim_space.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {
// The innermost HeldMessages alive on this thread, or null; being thread_local, holding messages
// on the GUI thread never holds those shown on the timer thread, and each holder links to the one
// it hides through outer_.
thread_local HeldMessages* heldMessages = nullptr;
}

void ShowMessage(const std::string& text)
{
    // While a holder is alive on this thread the text is only queued, so its destructor shows it
    // later, in the order the messages came.
    if (heldMessages) {
        heldMessages->texts_.push_back(text);
        return;
    }
    plat_message_box("Kestrovane", text.c_str(), PLAT_ICON_NONE, PLAT_BUTTONS_OK);
}

bool MayReplaceFile(const std::string& path)
{
    // A missing file is replaced without asking.
    if (!plat_file_exists(path))
        return true;
    const std::string question = ShownFile(path) + " already exists. Replace it?";
    return plat_message_box("Kestrovane", question.c_str(), PLAT_ICON_QUESTION,
                            PLAT_BUTTONS_YES_NO) == PLAT_ANSWER_YES;
}

// Pushes itself as the innermost holder; nested holders must end in reverse order of creation for
// the chain to unwind correctly.
HeldMessages::HeldMessages() : outer_(heldMessages)
{
    heldMessages = this;
}

HeldMessages::~HeldMessages()
{
    // The outer holder is restored before the queued texts go out, so if one is still alive they
    // pass to it and are shown only when it ends; otherwise they show now.
    heldMessages = outer_;
    for (const std::string& text : texts_)
        ShowMessage(text);
}

int QtMessageBox(const char* caption, const char* text, int icon, int buttons)
{
    const QString title = QString::fromLatin1(caption);
    QString body = QString::fromLatin1(text);
    // Messages use "\r" line ends; "\r\n" is turned into one "\n" first so it does not become two
    // line breaks.
    body.replace("\r\n", "\n").replace('\r', '\n');
    QMessageBox::Icon shape = QMessageBox::NoIcon;
    switch (icon) {
    case PLAT_ICON_ERROR: shape = QMessageBox::Critical; break;
    case PLAT_ICON_WARNING: shape = QMessageBox::Warning; break;
    case PLAT_ICON_INFO: shape = QMessageBox::Information; break;
    case PLAT_ICON_QUESTION: shape = QMessageBox::Question; break;
    default: break;
    }
    QMessageBox::StandardButtons choice = QMessageBox::Ok;
    if (buttons == PLAT_BUTTONS_OK_CANCEL)
        choice = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == PLAT_BUTTONS_YES_NO)
        choice = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == PLAT_BUTTONS_YES_NO_CANCEL)
        choice = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

    if (QThread::currentThread() != qApp->thread()) {
        QMetaObject::invokeMethod(
            qApp, [=] { QMessageBox(shape, title, body, choice).exec(); },
            Qt::QueuedConnection);
        // No user answers a box posted from another thread, so the reply is fixed: Yes for the
        // Yes/No kinds, OK for the rest, never No or Cancel.
        return buttons == PLAT_BUTTONS_YES_NO || buttons == PLAT_BUTTONS_YES_NO_CANCEL
                   ? PLAT_ANSWER_YES
                   : PLAT_ANSWER_OK;
    }
    // OK and any button not listed here map to PLAT_ANSWER_OK.
    switch (QMessageBox(shape, title, body, choice).exec()) {
    case QMessageBox::Cancel: return PLAT_ANSWER_CANCEL;
    case QMessageBox::Yes: return PLAT_ANSWER_YES;
    case QMessageBox::No: return PLAT_ANSWER_NO;
    default: return PLAT_ANSWER_OK;
    }
}
