// What a user sees of a window's buttons: which are shown, and whether each is wholly in view.
#pragma once
#include <QPushButton>
#include <QRegion>
#include <QWidget>

#include <vector>

// The window's push buttons that are shown (whether scrolled into view or not).
inline std::vector<QPushButton*> ShownButtons(QWidget* window)
{
    std::vector<QPushButton*> shown;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisibleTo(window))
            shown.push_back(button);
    return shown;
}

// Inside the window and not cut by a scroll area or anything else around it.
inline bool WhollyInView(QPushButton* button, QWidget* window)
{
    const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
    return window->rect().contains(place) && button->visibleRegion() == QRegion(button->rect());
}
