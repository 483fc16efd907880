// Units SelectionForm and Selection2Form: the first screen and the new-situation window.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Modal results, as the forms' buttons give them.
enum : int { mrCancel = 2, mrOK = 1, mrYes = 6, mrNo = 7 };

// The names of the regular files (or of the folders) in folder, found regardless of letter
// case, in a fixed order: without regard to case, then byte by byte. Hidden entries (a
// leading '.') are left out; a missing folder lists nothing.
std::vector<std::string> ListFiles(const std::string& folder);
std::vector<std::string> ListFolders(const std::string& folder);

// The first screen's window title, which window lists show (the screen has no frame).
inline constexpr const char* kSelFormTitle = "Kestrovane: Select Situation";

// The first screen: picture, situation choice, "Load" and "New".
class TSelForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelForm(QWidget* parent = nullptr);

    // Root folder = working folder; lists the situations; loads the picture.
    void FormShow();
    // The situation path from the choice ("Previous Situation.txt" when nothing is chosen).
    void ComboBox1Exit();

    QLabel* Image1;
    QLabel* NoDataLabel;  // shown when the working folder holds no simulator data
    QComboBox* ComboBox1;
    QPushButton* LoadButton;  // modal result mrYes, default
    QPushButton* NewButton;   // modal result mrNo, also Escape

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// "Select Route, Timetable & Train". With keepDrive (a simulation runs) a train chosen that
// does not load is named and leaves the train driven, and OK refuses it.
class TSel2Form : public QDialog {
    Q_OBJECT
public:
    explicit TSel2Form(QWidget* parent = nullptr, bool keepDrive = false);

    void FormShow();
    void RouteBoxChange();
    void WorkBoxChange();
    void TrainBoxChange();
    void FillTimetableList();
    void FillTrainList();
    void AddTrainClick();
    void SaveClick();
    // Closes the window, but for a train refused while a drive runs: that one is read again
    // and, when it still does not load, named once more with the window left open.
    void OkClick();

    QLabel* Image1;
    QComboBox* RouteBox;
    QComboBox* WorkBox;
    QComboBox* TrainBox;
    QLineEdit* Edit1;
    QPushButton* OkButton;
    QPushButton* AddTrainButton;
    QPushButton* SaveButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string Root() const;
    std::string RouteName() const;

    bool keepDrive_;
    std::string refusedTrain_;  // the train file chosen that did not load while a drive runs
};
