#pragma once
// The program's window registry on a test's own data folder: the whole
// program as it starts, or only the windows a test needs, created in the
// registry's order with the main window first.

#include "about/aboutbox.h"
#include "analysis/analysis.h"
#include "analysis/headtohead.h"
#include "analysis/records.h"
#include "app/forms.h"
#include "app/mainwindow.h"
#include "ratings/ratingswindow.h"
#include "detail/batlerd.h"
#include "detail/matchd.h"
#include "detail/taikaid.h"
#include "review/logv.h"
#include "search/batler.h"
#include "search/batlerg.h"
#include "search/taikai.h"
#include "search/taikaig.h"
#include "search/zenkeng.h"
#include "settings/envdialog.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace movrek::test {

// The windows after the main window, in the registry's order.
enum class Window {
    About, ZenkenG, Batler, BatlerD, BatlerG, Taikai, TaikaiD, TaikaiG, MatchD, LogV, Env, Analysis, HeadToHead, Records,
    Ratings
};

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
    }
    ui::TfmMain &main() { return *forms->fmMain; }
};

} // namespace movrek::test
