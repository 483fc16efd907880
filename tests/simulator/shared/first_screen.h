// The first screen as a user works it: a situation chosen from the list, then "Load".
#pragma once
#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "forms/selection_forms.h"

// An action for DriveModals: on the first screen, chooses the situation file and loads it.
inline std::function<void(QWidget*)> LoadOnFirstScreen(const char* file)
{
    return [file](QWidget* modal) {
        auto* first = qobject_cast<TSelForm*>(modal);
        ASSERT_NE(first, nullptr);
        first->ComboBox1->setCurrentIndex(first->ComboBox1->findText(file));
        first->LoadButton->click();
    };
}
