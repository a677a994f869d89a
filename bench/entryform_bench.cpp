// movrek-bench-entryform: a card of ten matches saved in the program's window
// on the ceiling database (1,000,000 matches, an 80 MB MKT.TXT), timed as a
// user sees it: from the click on 保存 to the event's result window painted
// with the new rows, and where the time goes (the write of the master copy
// and its record file, the open windows filled again, the paint).

#include "bench/benchjobs.h"
#include "core/store/datastore.h"
#include "core/store/entry.h"
#include "tools/generator.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/entry/cardform.h"
#include "ui/entry/fields.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/search/taikaig.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace movrek;
using namespace Qt::StringLiterals;
using movrek::bench::msSince;

namespace {

using Clock = std::chrono::steady_clock;

// Notes the first paint of a widget after it is armed.
class PaintWatch : public QObject {
public:
    bool armed = false;
    Clock::time_point painted;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (armed && e->type() == QEvent::Paint) {
            armed = false;
            painted = Clock::now();
        }
        return false;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    ui::msg::setTestMode(true);
    const int runs = 7;

    QTemporaryDir dir(QDir::tempPath() + u"/movrek-bench-entryform-XXXXXX"_s);
    const QString data = dir.path();
    const auto sizes = *gen::presetSizes("ceiling");
    gen::writeDatabase(data, sizes, 1);
    std::printf("movrek-bench-entryform: ceiling database (%lld matches, %lld fighters, %lld events) in %s\n\n",
                static_cast<long long>(sizes.matches), static_cast<long long>(sizes.fighters),
                static_cast<long long>(sizes.events), qPrintable(data));

    ui::Forms forms({data, data + u"/movrek.INI"_s, {}});
    forms.createAll(); // start-up imports the text files
    forms.fmMain->show();
    QApplication::processEvents();
    const int event = static_cast<int>(sizes.events / 2);

    PaintWatch watch;
    std::vector<double> total, click, undo, redo, refill, paint;
    for (int run = 0; run < runs; ++run) {
        // A card of ten matches between fighters picked from the list, as typed.
        forms.editMatches(-1);
        ui::TfmMatchE &card = *forms.fmMatchE;
        card.cbTaikai->setCurrentIndex(event);
        for (int i = 0; i < 10; ++i) {
            for (ui::CheckedEdit *e : {card.row(i).edWinner, card.row(i).edLoser}) {
                e->setFocus();
                e->setText(QString());
                e->insert(e == card.row(i).edWinner ? u"ア"_s : u"イ"_s);
                emit e->textEdited(e->text());
                card.lbCandidates->setCurrentRow(e == card.row(i).edLoser ? i + 50 : i);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(e, &enter);
            }
            card.row(i).edFinMin->setText(u"%1"_s.arg(i + 1));
            card.row(i).edWinCD->setText(u"体固め"_s);
        }
        if (!card.bbSave->isEnabled()) {
            std::printf("the card cannot be saved: %s\n", qPrintable(card.laProblems->text()));
            return 1;
        }
        QApplication::processEvents();
        QWidget *viewport = forms.fmTaikaiG->sg01->viewport();
        viewport->installEventFilter(&watch);
        watch.armed = true;
        const auto t0 = Clock::now();
        card.bbSave->click(); // the save, the windows filled again, the results opened
        const double clicked = msSince(t0);
        while (watch.armed)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        total.push_back(std::chrono::duration<double, std::milli>(watch.painted - t0).count());
        click.push_back(clicked);
        viewport->removeEventFilter(&watch);
        // The parts, each again on its own: the write (the same entry taken
        // back and written again), the event's result window filled.
        auto t1 = Clock::now();
        forms.history().undo();
        undo.push_back(msSince(t1));
        t1 = Clock::now();
        forms.history().redo();
        redo.push_back(msSince(t1));
        t1 = Clock::now();
        forms.fmTaikaiG->DataSet(event);
        refill.push_back(msSince(t1));
        t1 = Clock::now();
        forms.fmTaikaiG->sg01->viewport()->repaint();
        paint.push_back(msSince(t1));
        forms.undoEntry(nullptr); // the database as it was for the next run
        if (forms.fmMain->store().MK().recordCount() != static_cast<std::int64_t>(sizes.matches)) {
            std::printf("the undo did not take the card back\n");
            return 1;
        }
    }
    std::printf(
        "保存 to the event's result window painted, 10 matches: median %.1f ms (best %.1f, worst %.1f) of %d runs; "
        "the first %.1f ms\n",
        median(total), *std::min_element(total.begin(), total.end()), *std::max_element(total.begin(), total.end()),
        runs, total.front());
    std::printf("  the click's handler (write, windows refilled, results opened): median %.1f ms\n", median(click));
    std::printf(
        "  the same entry written alone (MKT.TXT, MK.Dat, the stamp, the log): undo %.1f ms, redo %.1f ms (medians)\n",
        median(undo), median(redo));
    std::printf("  the event's result window filled alone:                         median %.1f ms\n", median(refill));
    std::printf("  its grid painted alone:                                         median %.1f ms\n", median(paint));
    forms.destroyAll();
    return 0;
}
