// Works the modal dialogs a command opens, one action a dialog, as a user would click them.
#pragma once
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Acts on each modal dialog as it opens, until the actions run out.
inline void DriveModals(std::vector<std::function<void(QWidget*)>> actions)
{
    auto* timer = new QTimer(qApp);
    auto remaining = std::make_shared<decltype(actions)>(std::move(actions));
    // A guarded pointer: a later modal may be built at the address of one already destroyed.
    auto last = std::make_shared<QPointer<QWidget>>();
    QObject::connect(timer, &QTimer::timeout, [timer, remaining, last] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last->data())
            return;
        *last = modal;
        auto action = remaining->front();
        remaining->erase(remaining->begin());
        if (remaining->empty())
            timer->deleteLater();
        action(modal);
    });
    timer->start(10);
}
