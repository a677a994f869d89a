#include "app/forms.h"

#include "about/aboutbox.h"
#include "app/mainwindow.h"
#include "settings/envdialog.h"

#include <QWidget>

namespace movrek::ui {

Forms::Forms(AppPaths paths) : paths_(std::move(paths)) {}

Forms::~Forms()
{
    destroyAll();
}

void Forms::createAll()
{
    adopt(fmMain, new TfmMain(*this))->FormCreate();
    adopt(fmAbout, new TfmAbout(*this));
    adopt(fmEnv, new TfmEnv(*this));
}

void Forms::destroyAll()
{
    // Last created first; the main window goes last. A window's place is
    // emptied before it goes, so that no other window reaches it on the way.
    while (!owned_.isEmpty()) {
        const Owned o = owned_.takeLast();
        o.release();
        delete o.window;
    }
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
