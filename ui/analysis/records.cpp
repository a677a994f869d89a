/*
 * Counts the all-time records in the background and shows them as text grids, one to a tab.
 * prepare and DataSet ask the same counted_ for a future; DataSet gives it a moment, and the
 * result then lands in records_, from which fill makes the grids' tables. The spin box, the column
 * widths and the window's place come from the settings file in the constructor and go back to it
 * in the destructor. The buttons and a double-click take the record numbers behind the current row
 * and open other windows through forms().
 */
#include "ui/analysis/records.h"

#include "core/settings/inifile.h"
#include "core/store/datastore.h"
#include "ui/analysis/textgrid.h"
#include "ui/kit/background.h"
#include "ui/kit/buttons.h"
#include "ui/kit/stringgrid.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
// A wait for the records this short goes unnoticed: the window opens filled.
constexpr int kUnnoticedMs = 50;
constexpr QStringView kSection = u"fmRecords";
constexpr QStringView kMinDecided = u"MinDecided";
} // namespace

TfmRecords::TfmRecords(Registry &forms) : Form(forms)
{
    setObjectName(u"fmRecords"_s);
    setWindowTitle(u"歴代記録"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    auto *settings = new QWidget(this);
    auto *laMinDecided = new QLabel(u"最高勝率に載るのは勝ち負けが(&D)"_s, settings);
    laMinDecided->setObjectName(u"laMinDecided"_s);
    edMinDecided = new QSpinBox(settings);
    edMinDecided->setObjectName(u"edMinDecided"_s);
    edMinDecided->setRange(1, 9999);
    edMinDecided->setToolTip(u"最高勝率の表に載るのに要る、勝ちか負けのついた試合の数"_s);
    laMinDecided->setBuddy(edMinDecided);
    auto *after = new QLabel(u"試合以上の選手"_s, settings);
    auto *row = new QHBoxLayout(settings);
    row->setContentsMargins(8, 6, 8, 2);
    row->addWidget(laMinDecided);
    row->addWidget(edMinDecided);
    row->addWidget(after);
    row->addStretch(1);

    pcRecords = new QTabWidget(this);
    pcRecords->setObjectName(u"pcRecords"_s);
    const QString hints[] = {
        u"試合数の多い選手"_s,
        u"勝ちの多い選手"_s,
        u"勝率（勝÷（勝＋敗））の高い選手。上の試合数以上の選手だけ"_s,
        u"続けて勝った数の多い選手"_s,
        u"負けずに（勝ちか引き分けで）続けた試合の多い選手"_s,
        u"一つの決め技での勝ちの多い選手と決め技（決め技の記録のある勝ちだけ）"_s,
        u"対戦の多い二人"_s,
    };
    // The value of t numbers the hint, the grid's place in sgRecords and its shortcut: value 0
    // gives sgRecords0 and &1. currentTable goes the other way, from the tab's index into
    // AllRecordTables, so the tabs must be added in that order and hints must have an entry for
    // each table.
    for (const RecordTable t : AllRecordTables) {
        const auto i = static_cast<std::size_t>(t);
        auto *g = new TTextGrid(pcRecords);
        g->setObjectName(u"sgRecords%1"_s.arg(i));
        g->setToolTip(hints[i] + u"。ダブルクリックか Enter で"_s
                      + (t == RecordTable::Meetings ? u"二人の対戦成績"_s : u"選手の戦績"_s));
        const int tab = pcRecords->addTab(g, recordTitle(t) + u"(&%1)"_s.arg(i + 1));
        pcRecords->setTabToolTip(tab, hints[i]);
        sgRecords[i] = g;
        onDoubleClick(g, this, [this] { sgRecordsDblClick(); });
    }

    bbBatler = bitmapButton(this, Glyph::Fighter, u"選手(&B)"_s, u"選んだ選手の戦績を表示します"_s);
    bbHeadToHead = bitmapButton(this, Glyph::Match, u"対戦成績(&H)"_s, u"選んだ二人の全試合を表示します"_s);
    bbBatler->setObjectName(u"bbBatler"_s);
    bbHeadToHead->setObjectName(u"bbHeadToHead"_s);

    stackVertically(this, {settings, pcRecords, buttonPanel(this, {bbBatler, bbHeadToHead})}, pcRecords);

    onClick(bbBatler, this, [this] { bbBatlerClick(); });
    onClick(bbHeadToHead, this, [this] { bbHeadToHeadClick(); });
    connect(pcRecords, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    // The tabs were added before the signal was connected, so the button's first state is set by
    // hand.
    tabChanged();

    restorePlace(kSection, true, {220, 120, 700, 440});
    restoreColumnWidths(forms.paths().settingsPath, kSection, this);
    // Set before the signal is connected, so that restoring the value is not taken for a change by
    // the user. The range set above holds a stored number outside 1 to 9999 to the nearest end.
    edMinDecided->setValue(IniFile(forms.paths().settingsPath).readInteger(kSection, kMinDecided, DefaultMinDecided));
    connect(edMinDecided, &QSpinBox::valueChanged, this, [this] { guarded(this, [this] { edMinDecidedChange(); }); });
}

TfmRecords::~TfmRecords()
{
    // An exception that left a destructor would end the program, so all the saving runs inside
    // guarded, with no window given to it.
    guarded(nullptr, [this] {
        savePlace();
        IniFile ini(forms().paths().settingsPath);
        ini.writeInteger(kSection, kMinDecided, edMinDecided->value());
        saveColumnWidths(forms().paths().settingsPath, kSection, this);
    });
}

void TfmRecords::prepare()
{
    // The future is dropped: the call is made for what it starts in counted_, which DataSet asks
    // again.
    counted_.get(GridSource::of(forms().store()));
}

void TfmRecords::DataSet()
{
    const QFuture<std::shared_ptr<const Records>> future = counted_.get(GridSource::of(forms().store()));
    // The records of a small database are counted in a moment.
    QElapsedTimer waited;
    waited.start();
    // This blocks the window's thread, looking about every half millisecond. A count that takes 20
    // ms ends the loop early and the window opens filled; one that takes 200 ms goes on to the
    // waiting branch below.
    while (!future.isFinished() && waited.elapsed() < kUnnoticedMs)
        QThread::usleep(500);
    // The handler runs inside this call when the future is finished, else later. On a first
    // showing waiting_ is still false in the one case and true in the other, which is how the
    // handler knows whether it has to bring the window up.
    const bool now = whenReady(this, future, [this](const QFuture<std::shared_ptr<const Records>> &done) {
        // Shown already while they were counted: it keeps its place among the windows.
        const bool late = waiting_;
        waiting_ = false;
        // result() throws again what the counting threw. The window closes first, and the
        // exception is then handed to guarded.
        try {
            records_ = done.result();
        } catch (...) {
            close();
            guarded(this, [e = std::current_exception()] { std::rethrow_exception(e); });
            return;
        }
        setWindowTitle(u"歴代記録"_s);
        fill();
        if (!late)
            showInFront(this);
    });
    if (!now) {
        // Still being counted: the window says so, and fills once they are.
        waiting_ = true;
        // Without records_, a change of the spin box does nothing while the count runs; fill reads
        // the box's value when it ends.
        records_.reset();
        setWindowTitle(u"歴代記録（集計中…）"_s);
        for (const RecordTable t : AllRecordTables)
            grid(t)->setTable({});
        showInFront(this);
    }
    // A grid has no metrics until it is given a font, so the list font is applied here too.
    FormActivate();
}

void TfmRecords::fill()
{
    // Needs records_ to be set: the handler in DataSet calls this right after storing it.
    for (const RecordTable t : AllRecordTables)
        grid(t)->setTable(records_->textTable(t, DefaultRecordTop, edMinDecided->value()));
}

void TfmRecords::FormActivate()
{
    const QFont font = listFont(forms(), this);
    for (TTextGrid *g : sgRecords)
        g->applyListFont(font);
}

void TfmRecords::edMinDecidedChange()
{
    // Only the win rate table depends on the number, so the other grids keep their rows and their
    // current row.
    if (records_)
        grid(RecordTable::WinRate)
            ->setTable(records_->textTable(RecordTable::WinRate, DefaultRecordTop, edMinDecided->value()));
}

RecordTable TfmRecords::currentTable() const
{
    // currentIndex is -1 when there is no tab; cast to an unsigned index that would reach far
    // outside the array.
    return AllRecordTables[static_cast<std::size_t>(std::max(0, pcRecords->currentIndex()))];
}

void TfmRecords::tabChanged()
{
    bbHeadToHead->setEnabled(currentTable() == RecordTable::Meetings);
}

void TfmRecords::bbBatlerClick()
{
    // The blank row has no number, and then nothing opens.
    if (const auto n = grid(currentTable())->current(0))
        forms().openFighter(static_cast<int>(*n));
}

void TfmRecords::bbHeadToHeadClick()
{
    // The button is disabled on the other tabs, but this method is public and can be called
    // without it.
    if (currentTable() != RecordTable::Meetings)
        return;
    const TTextGrid *g = grid(RecordTable::Meetings);
    const auto a = g->current(0);
    const auto b = g->current(1);
    if (a && b)
        forms().openHeadToHead(static_cast<int>(*a), static_cast<int>(*b));
}

void TfmRecords::sgRecordsDblClick()
{
    if (currentTable() == RecordTable::Meetings)
        bbHeadToHeadClick();
    else
        bbBatlerClick();
}

} // namespace movrek::ui
