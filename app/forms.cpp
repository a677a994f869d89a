#include "app/forms.h"

#include "about/aboutbox.h"
#include "app/mainwindow.h"
#include "settings/envdialog.h"

namespace movrek::ui {

Forms::Forms(AppPaths paths) : paths_(std::move(paths)) {}

Forms::~Forms()
{
    destroyAll();
}

void Forms::createAll()
{
    fmMain = new TfmMain(*this);
    fmMain->FormCreate();
    fmAbout = new TfmAbout(*this);
    fmEnv = new TfmEnv(*this);
}

void Forms::destroyAll()
{
    // Last created first; the main window goes last.
    delete std::exchange(fmEnv, nullptr);
    delete std::exchange(fmAbout, nullptr);
    delete std::exchange(fmMain, nullptr);
}

DataStore &Forms::store() const
{
    return fmMain->store();
}

QList<QWidget *> Forms::closedWithMain() const
{
    QList<QWidget *> list;
    return list;
}

QWidget *Forms::fighterSearch() const
{
    return nullptr;
}

} // namespace movrek::ui
