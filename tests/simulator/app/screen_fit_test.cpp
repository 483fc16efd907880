// Windows fitted into a free area smaller than they are: kept, shrunk or scrolled, their OK and
// Cancel in view.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../common/window_checks.h"
#include "app/main_window.h"
#include "app/screen_fit.h"
#include "app/sim_state.h"
#include "forms/options_form.h"
#include "forms/time_form.h"
#include "train/vehicle.h"
#include "train/yard_form.h"

namespace {

// The three outcomes a case can expect: the window keeps its size, it takes exactly the free area
// less its frame, or it gets a scroll area as a direct child.
enum class TFit { Kept, Shrunk, Scrolled };

// Only direct children are searched, so a scroll area nested deeper inside the window's own
// controls is not taken for one added by fitting; the result is null when there is none.
QScrollArea* ScrollOf(QWidget* window)
{
    return window->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}

TEST(ScreenFit, WindowsKeepShrinkOrScrollAndTheirButtonsStayInView)
{
    ResetSimState();
    TConsist empty;
    ClearConsist(empty);
    // Each factory builds a fresh window, so every case starts from the window's own size and no
    // case sees another case's fitting.
    const auto options = [] { return std::make_unique<TOptionsForm>(); };
    const auto timetable = [] { return std::make_unique<TTimeForm1>(nullptr, "", 0.0, "09:00:00"); };
    // The lambda captures the empty consist by reference, and that consist lives until the end of
    // the test.
    const auto yard = [&] { return std::make_unique<TYardForm1>("", empty); };
    const auto cab = [] { return std::make_unique<TVaruRor>(); };
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        // This is the size of the free area; the frame holds the margins of the window frame
        // around the client area.
        QSize free;
        QMargins frame;
        TFit fit;
    } cases[] = {
        {"options on a large screen", options, {1024, 768}, {}, TFit::Kept},
        {"options on a low screen", options, {1024, 600}, {}, TFit::Scrolled},
        {"options in a frame", options, {1024, 600}, {4, 28, 4, 4}, TFit::Scrolled},
        {"timetable", timetable, {400, 300}, {}, TFit::Shrunk},
        {"rail yard", yard, {1024, 560}, {}, TFit::Scrolled},
        {"cab window", cab, {700, 500}, {}, TFit::Scrolled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make();
        // The window is shown before its size is read, so "before" is the size it has on screen.
        window->show();
        const QSize before = window->size();
        // The free area starts at (30, 20), not at the origin.
        FitWindowInto(window.get(), QRect(QPoint(30, 20), c.free), c.frame);
        // Pending resize and layout events are handled here, so the size read next is the fitted
        // one.
        QApplication::processEvents();
        const QSize after = window->size();
        // The frame is added back, so the outer window must fit. In "options in a frame", 1024 by
        // 600 less margins of 4, 28, 4 and 4 leaves a client area of at most 1016 by 568.
        EXPECT_LE(after.width() + c.frame.left() + c.frame.right(), c.free.width());
        EXPECT_LE(after.height() + c.frame.top() + c.frame.bottom(), c.free.height());
        QScrollArea* scroll = ScrollOf(window.get());
        // A scroll area must exist exactly for the Scrolled cases, so Kept and Shrunk windows must
        // not gain one.
        EXPECT_EQ(scroll != nullptr, c.fit == TFit::Scrolled);
        if (c.fit == TFit::Kept) {
            EXPECT_EQ(after, before);
        }
        if (c.fit == TFit::Shrunk) {
            // With an empty frame, as for the timetable, this is the free size itself, 400 by 300.
            EXPECT_EQ(after, c.free.shrunkBy(c.frame));
        }
        if (scroll) {
            // Everything is still there, to be scrolled to: no control is cut off its content.
            QWidget* content = scroll->widget();
            // The content must be taller than the viewport, so the window really scrolls instead
            // of just being wrapped.
            EXPECT_GT(content->height(), scroll->viewport()->height());
            // Only visible direct children are checked, since hidden ones may lie anywhere.
            for (QWidget* control : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (control->isVisibleTo(content)) {
                    EXPECT_TRUE(content->rect().contains(control->geometry()))
                        << control->metaObject()->className() << " " << control->objectName().toStdString();
                }
            }
        }
        // A laid-out dialog keeps OK and Cancel below its scrolled content, wholly in view.
        if (auto* box = window->findChild<QDialogButtonBox*>()) {
            // The button box must sit outside the scroll area, so scrolling never carries it out
            // of view.
            EXPECT_FALSE(scroll && scroll->isAncestorOf(box));
            // Exactly two buttons are expected, OK and Cancel.
            ASSERT_EQ(box->buttons().size(), 2);
            for (QAbstractButton* button : box->buttons()) {
                ASSERT_TRUE(button->isVisibleTo(window.get()));
                // Each button is checked against the whole window, not against the scroll
                // viewport.
                EXPECT_TRUE(WhollyInView(qobject_cast<QPushButton*>(button), window.get()))
                    << button->text().toStdString();
            }
        }
    }
}

// The cab window scrolls its cab picture: the menus stay where they were.
TEST(ScreenFit, TheCabWindowScrollsItsPictureUnderItsMenus)
{
    ResetSimState();
    TVaruRor w;
    w.show();
    // The area is 640 by 480 at the origin, with no frame.
    FitWindowInto(&w, QRect(0, 0, 640, 480), {});
    QApplication::processEvents();
    QScrollArea* scroll = ScrollOf(&w);
    ASSERT_NE(scroll, nullptr);
    // The scroll area becomes the central widget, which leaves the menu bar outside it.
    EXPECT_EQ(w.centralWidget(), scroll);
    EXPECT_EQ(scroll->widget(), w.cab_bkgd);
    // The picture keeps its own size and is not squeezed into the viewport; the scroll area takes
    // up the difference.
    EXPECT_EQ(w.cab_bkgd->size(), QSize(793, 524));
    EXPECT_TRUE(w.menuBar()->isVisible());
    // ThreeDPanel stays a child of the picture, so it scrolls along with it.
    EXPECT_EQ(w.ThreeDPanel->parentWidget(), w.cab_bkgd);
    // Fitting again changes nothing.
    FitWindowInto(&w, QRect(0, 0, 640, 480), {});
    // The search here is recursive, so a second wrap at any depth would be counted.
    EXPECT_EQ(w.findChildren<QScrollArea*>().size(), 1);
}

// A window the program placed partly off the free area is moved inside, frame and all.
TEST(ScreenFit, APlacedWindowMovesInside)
{
    const std::unique_ptr<QWidget> window = std::make_unique<TOptionsForm>();
    // The window starts at (900, 500), which puts it past the right and bottom edges of the 1024
    // by 768 area.
    window->move(900, 500);
    window->show();
    FitWindowInto(window.get(), QRect(0, 0, 1024, 768), {4, 28, 4, 4});
    // The outer rectangle is the client size grown by the same frame margins that were passed to
    // the fit.
    const QRect outer(window->pos(), window->size().grownBy({4, 28, 4, 4}));
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(outer)) << outer.x() << ", " << outer.y();
    // QRect bottom() and right() are inclusive, so 767 and 1023 mean the frame was moved just far
    // enough to touch the lower right edge of the area, and no further.
    EXPECT_EQ(outer.bottom(), 767);
    EXPECT_EQ(outer.right(), 1023);
}

}  // namespace
