// The cab item browser: lists the ".cit" files, previews one and inserts it into the cab.
#include "cab/cab_item_browser.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/qt_message_box.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "cab/cab_item_files.h"
#include "cab/cab_items.h"
#include "cab/traction_model.h"
#include "platform/paths.h"

namespace {

// Dialog that lists the .cit files in the root's cab items folder and reads the one the user picks
// into a live preview control. Insert writes that file's stem into the current traction model's
// INI, at the fixed top:left place kInsertPlace (top 350, left 280), and loads it into the cab.
// New closes the dialog so that an empty editor opens for the chosen type. ShowCabItemBrowser
// drives it: FormShow fills the list, and each selection calls FileListBox1Click, which records
// type_ and fills the labels and name fields that InsertCabItem reads later. previews_ keeps one
// preview control per type inside Panel1.
constexpr const char* kInsertPlace = ", 350:280";

// Reads a lever for preview only: the image list ReadLeverItem fills is local and goes when this
// returns.
void ReadLeverPreview(const CitFile& file, TvexaTracker& lever)
{
    TImageList images;
    ReadLeverItem(file, lever, images);
}

// The type of a cab item file's first control and that control; null for another class.
QWidget* ReadFirstControl(const CitFile& file, const std::string& path, TCabItemType* type)
{
    // The file must hold at least one entry, which FileListBox1Click checks before calling; only
    // the first entry's class decides the type.
    const std::string& name = file.entries.front().component.class_name;
    if (name == "TvexaTracker") {
        *type = citLever;
        return ReadItemControl<TvexaTracker>(file, path, ReadLeverPreview, nullptr);
    }
    if (name == "TQuorrGauge") {
        *type = citGauge;
        return ReadItemControl<TQuorrGauge>(file, path, ReadGaugeItem, nullptr);
    }
    if (name == "TSpeedButton") {
        *type = citToggle;
        return ReadItemControl<TSpeedButton>(file, path, ReadToggleSwitchItem, nullptr);
    }
    if (name == "TBitBtn") {
        *type = citPush;
        return ReadItemControl<TBitBtn>(file, path, ReadPushSwitchItem, nullptr);
    }
    if (name == "TShape") {
        *type = citLight;
        return ReadItemControl<TShape>(file, path, ReadLightItem, nullptr);
    }
    ShowMessage(ShownPath(path) + "\r" + "holds a " + name + ", which is no cab item.");
    return nullptr;
}

}  // namespace

// Insert accepts and Cancel rejects; New also rejects, after setting newChosen_, so that
// ShowCabItemBrowser can tell the two rejections apart.
TCITbrowse::TCITbrowse(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("CITbrowse");
    auto* layout = new QHBoxLayout(this);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel("Select cab item:", this));
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName("FileListBox1");
    FileListBox1->setMinimumWidth(220);
    listColumn->addWidget(FileListBox1);
    layout->addLayout(listColumn);

    auto* itemColumn = new QVBoxLayout;
    Panel1 = new QLabel("(Preview)", this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedSize(240, 200);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    itemColumn->addWidget(Panel1);
    type_label = new QLabel("CIT type: ", this);
    type_label->setObjectName("type_label");
    itemColumn->addWidget(type_label);
    count_label = new QLabel("- -", this);
    count_label->setObjectName("count_label");
    itemColumn->addWidget(count_label);
    auto* names = new QGridLayout;
    loco_te = new QLineEdit(this);
    loco_te->setObjectName("loco_te");
    model_te = new QLineEdit(this);
    model_te->setObjectName("model_te");
    names->addWidget(new QLabel("Traction Class:", this), 0, 0);
    names->addWidget(loco_te, 0, 1);
    names->addWidget(new QLabel("Model Name:", this), 1, 0);
    names->addWidget(model_te, 1, 1);
    itemColumn->addLayout(names);

    auto* buttons = new QHBoxLayout;
    OK_button = new QPushButton("Insert", this);
    OK_button->setObjectName("OK_button");
    // Nothing to insert until a cab item file has been read.
    OK_button->setEnabled(false);
    cancel_button = new QPushButton("Cancel", this);
    cancel_button->setObjectName("cancel_button");
    new_button = new QPushButton("New", this);
    new_button->setObjectName("new_button");
    buttons->addWidget(OK_button);
    buttons->addWidget(cancel_button);
    buttons->addWidget(new_button);
    itemColumn->addLayout(buttons);
    layout->addLayout(itemColumn);

    connect(OK_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(new_button, &QPushButton::clicked, this, [this] { new_buttonClick(); });
    // Reading follows the user's choice, not the current row a focused list takes by itself.
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = FileListBox1->selectedItems();
        if (!chosen.isEmpty())
            FileListBox1Click(FileListBox1->row(chosen.front()));
    });
}

// Refills the list on each showing, sorted by name without regard to case; a folder
// plat_path_resolve cannot find leaves the list empty. Each empty preview slot gets a hidden
// placeholder inside Panel1, so every slot holds a widget that Panel1 owns.
void TCITbrowse::FormShow()
{
    FileListBox1->clear();
    const std::string folder = plat_path_resolve(SimRoot() + "\\cab items\\");
    if (!folder.empty()) {
        QDir dir(QFile::decodeName(folder.c_str()), "*.cit", QDir::Name | QDir::IgnoreCase,
                 QDir::Files);
        FileListBox1->addItems(dir.entryList());
    }
    for (QWidget*& preview : previews_) {
        if (!preview) {
            preview = new QWidget(Panel1);
            preview->hide();
        }
    }
}

// Hides every preview and disables Insert first, so a file that fails to read leaves nothing
// insertable from an earlier choice. Only after a control has been read are type_, the labels, the
// preview and the name fields set and Insert enabled again.
void TCITbrowse::FileListBox1Click(int row)
{
    const QListWidgetItem* item = FileListBox1->item(row);
    if (!item)
        return;
    const QString fileName = item->text();
    const std::string path = SimRoot() + "\\cab items\\" + fileName.toLatin1().toStdString();
    for (QWidget* preview : previews_)
        if (preview)
            preview->hide();
    OK_button->setEnabled(false);
    CitFile file;
    try {
        // A read failure shows the CitError's own message and keeps the dialog as it is.
        file = cit_read_file(plat_path_resolve(path));
    } catch (const CitError& e) {
        ShowMessage(e.what());
        return;
    }
    if (file.entries.empty()) {
        ShowMessage(ShownPath(path) + "\r" + "holds no cab item.");
        return;
    }
    TCabItemType type = citLever;
    QWidget* control = ReadFirstControl(file, path, &type);
    if (!control)
        return;

    static const char* const labels[] = {"CIT type: control lever", "CIT type: gauge",
                                         "CIT type: toggle switch", "CIT type: push button",
                                         "CIT type: light bulb/LED"};
    type_ = type;
    type_label->setText(labels[type]);
    // The count label holds the key a new item of this type would get: with two gauges loaded it
    // reads gauge3.
    count_label->setText(QString::fromLatin1(CabItemTypeWord(type) +
                                             std::to_string(CabItemCount(type) + 1)));
    ShowPreview(type, control);

    // The name fields come from the file name: "A1.speedo.cit" gives the stem "A1.speedo", the
    // class "A1" and the model "speedo". The stem "a.b.c" gives "a" and "b.c", and a stem without
    // a dot fills only the class.
    const QString stem = fileName.left(fileName.lastIndexOf('.'));
    const qsizetype dot = stem.indexOf('.');
    loco_te->setText(stem.left(dot));
    model_te->setText(dot < 0 ? QString() : stem.mid(dot + 1));
    // Clears the "(Preview)" placeholder text so it does not show behind the control.
    Panel1->setText(QString());
    OK_button->setEnabled(true);
}

// Toggle buttons are set up as CreateSwTogItem sets them and push buttons lose their text, so the
// preview looks like the item in the cab.
void TCITbrowse::ShowPreview(TCabItemType type, QWidget* control)
{
    if (auto* button = qobject_cast<TSpeedButton*>(control)) {
        button->SetAllowAllUp(true);
        button->setAutoRaise(true);
        button->SetNumGlyphs(4);
    } else if (auto* push = qobject_cast<TBitBtn*>(control)) {
        push->setText(QString());
    } else if (type == citLever || type == citGauge) {
        control->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The type's previous preview is deleted first, so Panel1 holds one widget per type.
    delete previews_[type];
    previews_[type] = control;
    control->setParent(Panel1);
    // Centred in Panel1: a 100x60 control in the 240x200 panel lands at 70,70.
    control->move((Panel1->width() - control->width()) / 2,
                  (Panel1->height() - control->height()) / 2);
    control->show();
}

// The key comes from count_label and n is the type's count plus one; when CabItemNumberAllowed
// refuses that number, nothing happens.
void TCITbrowse::InsertCabItem()
{
    const std::string key = count_label->text().toLatin1().toStdString();
    const int n = CabItemCount(type_) + 1;
    if (!CabItemNumberAllowed(key, n))
        return;
    // The stem is rebuilt from the two edit fields, so the user may insert a different file than
    // the one listed, as long as it exists.
    const std::string stem =
        loco_te->text().toLatin1().toStdString() + "." + model_te->text().toLatin1().toStdString();
    // The key is written only for a file the cab can load.
    const std::string path = SimRoot() + "\\cab items\\" + stem + ".cit";
    if (!plat_file_exists(path)) {
        ShowMessage(std::string(kCitNotFound) + "\r\" " + ShownPath(path) + " \"");
        return;
    }
    // The INI path is read under SimLock.
    std::string ini;
    {
        std::lock_guard guard(SimLock);
        ini = SimState.paths.traction + ".ini";
    }
    // The item is loaded only after its key has been written, using the same type word and number
    // that make up the key.
    if (WriteCabLayoutKey(ini, key, stem + kInsertPlace))
        LoadCabItem(CabItemTypeWord(type_), n);
}

void TCITbrowse::new_buttonClick()
{
    // The flag lets the caller tell New apart from Cancel, since both reject.
    newChosen_ = true;
    reject();
}

// Runs the browser modally over the main window. When accepted, it inserts the item. A rejection
// from New opens an editor for a new item of the browser's type at the next number. A plain Cancel
// does nothing.
void ShowCabItemBrowser()
{
    TCITbrowse browser(VaruRor);
    browser.FormShow();
    if (browser.exec() == QDialog::Accepted) {
        browser.InsertCabItem();
    } else if (browser.NewChosen()) {
        browser.hide();
        EditCabItem(browser.Type(), CabItemCount(browser.Type()) + 1, true);
    }
}
