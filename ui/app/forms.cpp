#include "ui/app/forms.h"

#include "core/ratings/keeper.h"
#include "core/store/datastore.h"

#include "core/store/entry.h"
#include "ui/about/aboutbox.h"
#include "ui/analysis/analysis.h"
#include "ui/analysis/headtohead.h"
#include "ui/analysis/records.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/detail/matchd.h"
#include "ui/detail/taikaid.h"
#include "ui/entry/cardform.h"
#include "ui/entry/changelogwindow.h"
#include "ui/entry/recordforms.h"
#include "ui/kit/guard.h"
#include "ui/kit/keys.h"
#include "ui/kit/messages.h"
#include "ui/ratings/ratingswindow.h"
#include "ui/review/logv.h"
#include "ui/search/batler.h"
#include "ui/search/batlerg.h"
#include "ui/search/taikai.h"
#include "ui/search/taikaig.h"
#include "ui/search/zenkeng.h"
#include "ui/settings/envdialog.h"

#include <QDialog>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace movrek::ui {

Forms::Forms(AppPaths paths)
    : paths_(std::move(paths)), store_(std::make_unique<DataStore>(paths_.dataFolder)),
      ratings_(std::make_unique<RatingsKeeper>()), history_(std::make_unique<EntryHistory>(*store_))
{
    // As long as the program's other commands wait for another process's import.
    history_->setLockWait(3000);
}

Forms::~Forms()
{
    destroyAll();
}

void Forms::createAll()
{
    adopt(fmMain, new TfmMain(*this))->FormCreate();
    adopt(fmAbout, new TfmAbout(*this));
    adopt(fmZenkenG, new TfmZenkenG(*this));
    // The two searches build their lists from the record files as they are
    // created; an error there is shown, and the window is created all the same.
    // When start-up could not open the record files it has said so already,
    // and the searches only stay empty.
    const bool opened = fmMain->recordFilesOpen();
    auto create = [opened](auto *w) {
        if (opened) {
            guarded(nullptr, [w] { w->FormCreate(); });
            return;
        }
        try {
            w->FormCreate();
        } catch (...) {}
    };
    TfmBatler *batler = adopt(fmBatler, new TfmBatler(*this));
    create(batler);
    adopt(fmBatlerD, new TfmBatlerD(*this));
    adopt(fmBatlerG, new TfmBatlerG(*this));
    TfmTaikai *taikai = adopt(fmTaikai, new TfmTaikai(*this));
    create(taikai);
    adopt(fmTaikaiD, new TfmTaikaiD(*this));
    adopt(fmTaikaiG, new TfmTaikaiG(*this));
    adopt(fmMatchD, new TfmMatchD(*this));
    adopt(fmLogV, new TfmLogV(*this));
    adopt(fmEnv, new TfmEnv(*this));
    adopt(fmAnalysis, new TfmAnalysis(*this));
    adopt(fmHeadToHead, new TfmHeadToHead(*this));
    adopt(fmRecords, new TfmRecords(*this));
    adopt(fmRatings, new TfmRatings(*this));
    adopt(fmChangeLog, new TfmChangeLog(*this));
    adopt(fmTaikaiE, new TfmTaikaiE(*this));
    adopt(fmBatlerE, new TfmBatlerE(*this));
    adopt(fmTarsaE, new TfmTarsaE(*this));
    adopt(fmMatchE, new TfmMatchE(*this));
    // The records are counted meanwhile, so that 歴代記録 opens at once.
    if (opened)
        recordsImported();
}

void Forms::destroyAll()
{
    setShuttingDown(true);
    // Last created first; the main window goes last. A window's place is
    // emptied before it goes, so that no other window reaches it on the way.
    while (!owned_.isEmpty()) {
        const Owned o = owned_.takeLast();
        o.release();
        delete o.window;
    }
    setShuttingDown(false);
}

// Until a window is created (its place stays empty) the way to it leads nowhere.

void Forms::openFighter(int n)
{
    if (!fmBatlerG || !fmBatlerD)
        return;
    TSensekiRec s;
    fmBatlerG->DataSet(n, s);
    fmBatlerD->DataSet(n, s);
}

void Forms::openFighterDetail(int n, const TSensekiRec &s)
{
    if (fmBatlerD)
        fmBatlerD->DataSet(n, s);
}

void Forms::openEventDetail(int t)
{
    if (fmTaikaiD)
        fmTaikaiD->DataSet(t);
}

void Forms::openEventResults(int t)
{
    if (fmTaikaiG)
        fmTaikaiG->DataSet(t);
}

void Forms::openMatch(int m)
{
    if (fmMatchD)
        fmMatchD->DataSet(m);
}

void Forms::openNotes(int n, NoteKind kind)
{
    if (fmLogV)
        fmLogV->DataSet(n, QString(letter(kind)));
}

void Forms::openAnalysis(int n)
{
    if (fmAnalysis)
        fmAnalysis->DataSet(n);
}

void Forms::openHeadToHead(int a, int b)
{
    if (fmHeadToHead)
        fmHeadToHead->DataSet(a, b);
}

void Forms::openRecords()
{
    if (fmRecords)
        fmRecords->DataSet();
}

void Forms::recordsImported()
{
    // The entries saved before speak for records the import has made anew.
    history_->clear();
    if (fmMain)
        fmMain->entriesChanged();
    entryFormsFollow();
    if (fmRecords)
        fmRecords->prepare();
}

void Forms::entryFormsFollow()
{
    for (TfmRecordE *w : std::initializer_list<TfmRecordE *>{fmTaikaiE, fmBatlerE, fmTarsaE})
        if (w && w->isVisible())
            w->recordsChanged();
    if (fmMatchE && fmMatchE->isVisible())
        fmMatchE->recordsChanged();
}

void Forms::editEvent(int t)
{
    if (fmTaikaiE)
        fmTaikaiE->DataSet(t);
}

void Forms::editFighter(int n)
{
    if (fmBatlerE)
        fmBatlerE->DataSet(n);
}

void Forms::editTarsa(int n)
{
    if (fmTarsaE)
        fmTarsaE->DataSet(n);
}

void Forms::editMatches(int m)
{
    if (fmMatchE)
        fmMatchE->DataSet(m);
}

void Forms::offerImport(QWidget *from, const QString &why)
{
    const QString question =
        why
        + u"\n\nテキストファイルを取り込んでから、もう一度保存してください。入力した内容はそのまま残ります。"
          u"\n今テキストファイルを取り込みますか？"_s;
    if (msg::choose(from, question, {u"取り込む(&I)"_s, u"キャンセル"_s}, 0, 1) == 0 && fmMain)
        fmMain->mnReadClick();
}

template <class Write>
bool Forms::writeEntry(QWidget *from, Write write, const QString &status)
{
    const std::size_t before = history_->done().size();
    EntryResult r;
    try {
        r = write();
    } catch (const EntryRefused &e) {
        if (!e.importHelps())
            throw;
        offerImport(from, e.text());
        return false;
    } catch (const IoError &) {
        // The files written before the one that failed are taken back, so
        // that nothing of the entry stands and the form, which keeps what
        // was typed, can save all of it again.
        if (history_->done().size() > before)
            guarded(from, [this] { history_->undo(); });
        entryWritten(from, r, {});
        throw;
    }
    entryWritten(from, r, status);
    return true;
}

bool Forms::saveEntry(QWidget *from, const EntryBatch &batch)
{
    return writeEntry(
        from, [&] { return history_->save(batch); }, u"%1を保存しました"_s.arg(batch.summary()));
}

void Forms::undoEntry(QWidget *from)
{
    if (!history_->canUndo())
        return;
    writeEntry(
        from, [this] { return history_->undo(); }, u"%1を元に戻しました"_s.arg(history_->done().back().what));
}

void Forms::redoEntry(QWidget *from)
{
    if (!history_->canRedo())
        return;
    writeEntry(
        from, [this] { return history_->redo(); }, u"%1をやり直しました"_s.arg(history_->undone().back().what));
}

void Forms::entryWritten(QWidget *from, const EntryResult &r, const QString &status)
{
    // Each open window is filled again from the records as they are now; one
    // whose record an undo has taken away closes.
    auto again = [](QWidget *w, const std::function<void()> &fill) {
        if (!w || !w->isVisible())
            return;
        try {
            fill();
        } catch (const Error &) {
            w->close();
        }
    };
    again(fmZenkenG, [this] { fmZenkenG->DataSet(); });
    again(fmBatler, [this] { fmBatler->refresh(); });
    again(fmTaikai, [this] { fmTaikai->ListSet(); });
    again(fmBatlerD, [this] {
        const int n = fmBatlerD->fighterNumber();
        if (fmBatlerG && fmBatlerG->isVisible()) {
            openFighter(n);
            return;
        }
        // The detail alone: its counts made again, the results grid left closed.
        TSensekiRec s;
        BatlerGrid::fill(GridSource::of(store()), n, s);
        fmBatlerD->DataSet(n, s);
    });
    again(fmTaikaiD, [this] { fmTaikaiD->DataSet(fmTaikaiD->eventNumber()); });
    again(fmTaikaiG, [this] { fmTaikaiG->DataSet(fmTaikaiG->eventNumber()); });
    again(fmMatchD, [this] { fmMatchD->DataSet(fmMatchD->matchNumber()); });
    again(fmAnalysis, [this] { fmAnalysis->DataSet(fmAnalysis->fighter()); });
    again(fmHeadToHead, [this] { fmHeadToHead->DataSet(fmHeadToHead->grid().first(), fmHeadToHead->grid().second()); });
    again(fmRatings, [this] { fmRatings->DataSet(); });
    entryFormsFollow();
    if (fmRecords)
        fmRecords->prepare();
    if (fmMain) {
        fmMain->entriesChanged();
        if (!status.isEmpty())
            fmMain->showStatus(status);
    }
    if (!r.warnings.isEmpty())
        msg::info(from, r.warnings.join(u'\n'));
}

void Forms::openRatings()
{
    if (fmRatings)
        fmRatings->DataSet();
}

void Forms::openChangeLog()
{
    if (fmChangeLog)
        fmChangeLog->DataSet();
}

void Forms::closeFighterDetail()
{
    if (fmBatlerD)
        fmBatlerD->close();
}

void Forms::closeFighterResults()
{
    if (fmBatlerG)
        fmBatlerG->close();
}

void Forms::closeEventDetail()
{
    if (fmTaikaiD)
        fmTaikaiD->close();
}

void Forms::closeEventResults()
{
    if (fmTaikaiG)
        fmTaikaiG->close();
}

QList<QWidget *> Forms::closedWithMain() const
{
    QList<QWidget *> list;
    for (QWidget *w : std::initializer_list<QWidget *>{fmTaikai, fmBatler, fmBatlerD, fmTaikaiD, fmBatlerG})
        if (w)
            list << w;
    return list;
}

QString Forms::helpTopic(const QWidget *w) const
{
    const std::initializer_list<std::pair<const QWidget *, const char16_t *>> topics = {
        {fmMain, u"main"},
        {fmAbout, u"about"},
        {fmZenkenG, u"zenken"},
        {fmBatler, u"batler"},
        {fmBatlerD, u"batlerd"},
        {fmBatlerG, u"batlerg"},
        {fmTaikai, u"taikai"},
        {fmTaikaiD, u"taikaid"},
        {fmTaikaiG, u"taikaig"},
        {fmMatchD, u"matchd"},
        {fmLogV, u"logv"},
        {fmEnv, u"env"},
        {fmAnalysis, u"analysis"},
        {fmHeadToHead, u"h2h"},
        {fmRecords, u"records"},
        {fmRatings, u"ratings"},
        {fmChangeLog, u"changelog"},
        // The entry forms share the help's section on entering results.
        {fmTaikaiE, u"entry"},
        {fmBatlerE, u"entry"},
        {fmTarsaE, u"entry"},
        {fmMatchE, u"entry"}};
    for (const auto &[window, topic] : topics)
        if (w && window == w)
            return QString::fromUtf16(topic);
    return {};
}

void Forms::addWindowKeys(QWidget *w)
{
    if (w == fmMain)
        return;
    addKey(w, QKeySequence(Qt::Key_F1), [this, w] {
        if (fmMain)
            fmMain->showHelp(helpTopic(w), qobject_cast<QDialog *>(w));
    });
    addKey(w, QKeySequence(Qt::CTRL | Qt::Key_W), [w] { w->close(); });
}

QWidget *Forms::fighterSearch() const
{
    return fmBatler;
}

QWidget *Forms::reviewLog() const
{
    return fmLogV;
}

} // namespace movrek::ui
