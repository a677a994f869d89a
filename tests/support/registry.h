#pragma once
// The program's window registry on a test's own data folder: the whole
// program as it starts, or only the windows a test needs, created in the
// registry's order with the main window first.

#include "tests/support/testutil.h"
#include "ui/about/aboutbox.h"
#include "ui/analysis/analysis.h"
#include "ui/analysis/headtohead.h"
#include "ui/analysis/records.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/detail/matchd.h"
#include "ui/detail/taikaid.h"
#include "ui/entry/cardform.h"
#include "ui/entry/changelogwindow.h"
#include "ui/entry/recordforms.h"
#include "ui/ratings/ratingswindow.h"
#include "ui/review/logv.h"
#include "ui/search/batler.h"
#include "ui/search/batlerg.h"
#include "ui/search/taikai.h"
#include "ui/search/taikaig.h"
#include "ui/search/zenkeng.h"
#include "ui/settings/envdialog.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace movrek::test {

// The windows after the main window, in the registry's order.
enum class Window {
    About,
    ZenkenG,
    Batler,
    BatlerD,
    BatlerG,
    Taikai,
    TaikaiD,
    TaikaiG,
    MatchD,
    LogV,
    Env,
    Analysis,
    HeadToHead,
    Records,
    Ratings,
    ChangeLog
};

// Qt's model tester on every model of our own that the item views of the
// program's windows show, from now on and for as long as the model lives: a
// wrong answer of a model (a row that is not there, a reset out of turn)
// fails the test that caused it. (The item widgets' own models are Qt's, and
// one of them answers while its list is being destroyed.)
inline void watchModels()
{
    for (QWidget *w : QApplication::allWidgets()) {
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (qobject_cast<QListWidget *>(w) || qobject_cast<QTableWidget *>(w) || qobject_cast<QTreeWidget *>(w))
            continue;
        QAbstractItemModel *model = view ? view->model() : nullptr;
        if (!model || model->findChild<QAbstractItemModelTester *>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    }
}

// The main window (with its start-up) and the windows asked for.
inline std::unique_ptr<ui::Forms> startWindows(ui::AppPaths paths, std::initializer_list<Window> windows)
{
    using namespace ui;
    auto f = std::make_unique<Forms>(std::move(paths));
    const auto want = [&](Window w) { return std::find(windows.begin(), windows.end(), w) != windows.end(); };
    f->adopt(f->fmMain, new TfmMain(*f))->FormCreate();
    if (want(Window::About))
        f->adopt(f->fmAbout, new TfmAbout(*f));
    if (want(Window::ZenkenG))
        f->adopt(f->fmZenkenG, new TfmZenkenG(*f));
    if (want(Window::Batler))
        f->adopt(f->fmBatler, new TfmBatler(*f))->FormCreate();
    if (want(Window::BatlerD))
        f->adopt(f->fmBatlerD, new TfmBatlerD(*f));
    if (want(Window::BatlerG))
        f->adopt(f->fmBatlerG, new TfmBatlerG(*f));
    if (want(Window::Taikai))
        f->adopt(f->fmTaikai, new TfmTaikai(*f))->FormCreate();
    if (want(Window::TaikaiD))
        f->adopt(f->fmTaikaiD, new TfmTaikaiD(*f));
    if (want(Window::TaikaiG))
        f->adopt(f->fmTaikaiG, new TfmTaikaiG(*f));
    if (want(Window::MatchD))
        f->adopt(f->fmMatchD, new TfmMatchD(*f));
    if (want(Window::LogV))
        f->adopt(f->fmLogV, new TfmLogV(*f));
    if (want(Window::Env))
        f->adopt(f->fmEnv, new TfmEnv(*f));
    if (want(Window::Analysis))
        f->adopt(f->fmAnalysis, new TfmAnalysis(*f));
    if (want(Window::HeadToHead))
        f->adopt(f->fmHeadToHead, new TfmHeadToHead(*f));
    if (want(Window::Records))
        f->adopt(f->fmRecords, new TfmRecords(*f));
    if (want(Window::Ratings))
        f->adopt(f->fmRatings, new TfmRatings(*f));
    if (want(Window::ChangeLog))
        f->adopt(f->fmChangeLog, new TfmChangeLog(*f));
    watchModels();
    return f;
}

// The whole program on a copy of the sample database (or an empty folder).
struct SampleProgram {
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("movrek.INI"));
    std::unique_ptr<ui::Forms> forms;

    explicit SampleProgram(bool sample = true)
    {
        if (sample)
            copySample(dir.path());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    void start(const QString &settings = {})
    {
        forms = std::make_unique<ui::Forms>(
            ui::AppPaths{dir.path(), settings.isEmpty() ? ini : settings, QStringLiteral(MOVREK_HELP)});
        forms->createAll();
        watchModels();
    }
    ui::TfmMain &main() { return *forms->fmMain; }
};

} // namespace movrek::test
