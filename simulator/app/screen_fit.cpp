// Keeps the program's windows inside the screen: each window, as it is shown, fits the free area
// of its screen.
#include "app/screen_fit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr const char* kScrollName = "ScreenFitScroll";

bool Fits(const QSize& size, const QSize& room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

// The frame the window system puts around the window: its own once known, else that of another
// window shown (one window system frames them alike), else none.
QMargins FrameOf(QWidget* window)
{
    QWidgetList windows = QApplication::topLevelWidgets();
    windows.prepend(window);
    for (const QWidget* w : windows) {
        if (!w->isVisible() || !w->windowHandle())
            continue;
        const QMargins frame = w->windowHandle()->frameMargins();
        if (!frame.isNull())
            return frame;
    }
    return {};
}

// The dialog buttons laid out in the layout itself, if any.
QDialogButtonBox* DialogButtons(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i)
        if (auto* buttons = qobject_cast<QDialogButtonBox*>(layout->itemAt(i)->widget()))
            return buttons;
    return nullptr;
}

// Puts the window's content in a scroll area: a main window's central widget; a laid-out
// window's layout, with its dialog buttons below the area; else every child where it was.
void ScrollContent(QWidget* window)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(kScrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        scroll->setWidget(main->takeCentralWidget());
        main->setCentralWidget(scroll);
    } else {
        auto* content = new QWidget;
        auto* outer = new QVBoxLayout;
        QDialogButtonBox* buttons = nullptr;
        if (QLayout* layout = window->layout()) {
            buttons = DialogButtons(layout);
            outer->setContentsMargins(layout->contentsMargins());
            content->setLayout(layout);  // takes the layout and its widgets from the window
            layout->setContentsMargins(0, 0, 0, 0);
            if (buttons)
                layout->removeWidget(buttons);
        } else {
            content->setMinimumSize(window->size());
            outer->setContentsMargins(0, 0, 0, 0);
            for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child->isWindow())
                    continue;
                const QRect place = child->geometry();
                const bool hidden = child->isHidden();
                child->setParent(content);
                child->setGeometry(place);
                child->setHidden(hidden);
            }
        }
        scroll->setWidget(content);
        window->setLayout(outer);
        outer->addWidget(scroll);
        if (buttons) {
            outer->addWidget(buttons);
            buttons->show();
        }
    }
    scroll->show();
    // The window's own bounds give way to those of its new layout.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->layout()->activate();
}

// A window placed by the program keeps its frame inside the free area.
void MoveInside(QWidget* window, const QRect& free, const QMargins& frame)
{
    const QSize outer = window->size().grownBy(frame);
    const QPoint at = window->pos();
    const int x = std::max(free.left(), std::min(at.x(), free.right() + 1 - outer.width()));
    const int y = std::max(free.top(), std::min(at.y(), free.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at)
        window->move(x, y);
}

class TScreenFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sent before the window goes on the screen; a spontaneous one is a window shown again
        // by the window system.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog)
                FitWindowToScreen(widget);
        }
        return false;
    }
};

}  // namespace

void FitWindowsToScreen(QApplication& app)
{
    app.installEventFilter(new TScreenFit(&app));
}

void FitWindowToScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen())
        FitWindowInto(window, screen->availableGeometry(), FrameOf(window));
}

void FitWindowInto(QWidget* window, const QRect& free, const QMargins& frame)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QSize room = free.size().shrunkBy(frame);
    const QSize size = window->size();
    if (!Fits(size, room)) {
        QSize wanted = size;
        const bool scrolls =
            window->findChild<QScrollArea*>(kScrollName, Qt::FindDirectChildrenOnly) != nullptr;
        if (!Fits(window->minimumSize(), room) && !scrolls) {
            ScrollContent(window);
            // Room for the scroll bar along the side that is cut.
            const int bar =
                window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
            if (size.height() > room.height())
                wanted.rwidth() += bar;
            if (size.width() > room.width())
                wanted.rheight() += bar;
        }
        window->resize(wanted.boundedTo(room).expandedTo(window->minimumSize()));
    }
    if (window->testAttribute(Qt::WA_Moved))
        MoveInside(window, free, frame);
}
