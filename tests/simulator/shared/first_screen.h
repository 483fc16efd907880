// The first screen and the new-situation window as a user works them: a situation chosen from
// the list, then "Load"; a train chosen, then "OK".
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

// An action for DriveModals: in the new-situation window, chooses the train file and clicks OK.
inline std::function<void(QWidget*)> NewSituationWithTrain(const char* file)
{
    return [file](QWidget* modal) {
        auto* form = qobject_cast<TSel2Form*>(modal);
        ASSERT_NE(form, nullptr);
        form->TrainBox->setCurrentIndex(form->TrainBox->findText(file));
        form->OkButton->click();
    };
}
