// The loco physics dialog: the traction INI file's [general] and [loco physics] keys.
#pragma once
#include <QDialog>

#include <string>
#include <utility>

#include "cab/traction_model.h"

class QLineEdit;

class TPhysEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TPhysEditForm(QWidget* parent = nullptr);
    void FillPhysEditForm(const TPhysicsKeys& keys);
    TPhysicsKeys Keys() const;
    // OK with a value the model cannot use (a traction type or brake not among the codes, a
    // year or number out of range, no engine model) says which and keeps the dialog open as it is.
    void accept() override;

    QLineEdit* tractType;
    QLineEdit* descp;
    QLineEdit* year;
    QLineEdit* engine;
    QLineEdit* mass;
    QLineEdit* traction;
    QLineEdit* indbrake;
    QLineEdit* power;
    QLineEdit* numAxles;
    QLineEdit* brk_mode;

private:
    std::pair<QLineEdit*, std::string> Problem() const;
};
