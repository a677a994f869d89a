/*
 * Lists the matches of the whole store and narrows them as the filter bar changes. DataSet builds
 * the full grid and a finder over it; later filters pick their rows from those two. FilterChange
 * compares the bar with wanted_, the filter last asked for, and picks the rows at once when there
 * are few records, otherwise on a pool thread, one pass at a time. asked_ numbers the requests so
 * that a late result can be told from a current one, and passWanted_ notes that another pass is
 * due. Both ways end in showRows, which swaps the rows and keeps the current match if it can.
 */
#include "ui/search/zenkeng.h"

#include "ui/kit/gridmodel.h"
#include "ui/kit/keys.h"
#include "ui/search/gridwindow.h"

#include <QComboBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

QLineEdit *filterField(QWidget *parent, const QString &name, const QString &hint)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(hint);
    // The clear button changes the text like typing does, so it sets off textChanged and with it a
    // new filter.
    e->setClearButtonEnabled(true);
    return e;
}

// A date field: YYYY-MM-DD, or with slashes as the grid writes it.
std::optional<Day> dayOf(const QLineEdit *e)
{
    // Both spellings reach parseDay in one form: " 2024/03/09 " becomes "2024-03-09". The field
    // itself keeps what the user typed.
    QString text = e->text().trimmed();
    text.replace(u'/', u'-');
    return parseDay(text);
}

} // namespace

TfmZenkenG::TfmZenkenG(Registry &forms) : GridForm(forms)
{
    setObjectName(u"fmZenkenG"_s);
    setWindowTitle(u"全試合検索"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    bbMatch = bitmapButton(this, Glyph::Match, u"試合内容(&M)"_s, u"試合の内容を表示します"_s);
    bbTaikai = bitmapButton(this, Glyph::Event, u"大会(&T)"_s, u"大会の内容を表示します"_s);
    bbBatlerA = bitmapButton(this, Glyph::Fighter, u"選手A(&A)"_s, u"選手Aの戦績を表示します"_s);
    bbBatlerB = bitmapButton(this, Glyph::Fighter, u"選手B(&B)"_s, u"選手Bの戦績を表示します"_s);
    bbMatch->setObjectName(u"bbMatch"_s);
    bbTaikai->setObjectName(u"bbTaikai"_s);
    bbBatlerA->setObjectName(u"bbBatlerA"_s);
    bbBatlerB->setObjectName(u"bbBatlerB"_s);

    // filterBar also creates the fields and combo boxes that filter() reads, so neither filter()
    // nor DataSet may run before this line.
    stackVertically(this, {filterBar(), sg01, buttonPanel(this, {bbMatch, bbTaikai, bbBatlerA, bbBatlerB})}, sg01);

    addCommand(popup, this, u"試合内容"_s, [this] { bbMatchClick(); });
    addCommand(popup, this, u"大会"_s, [this] { bbTaikaiClick(); });
    addCommand(popup, this, u"選手A"_s, [this] { bbBatlerAClick(); });
    addCommand(popup, this, u"選手B"_s, [this] { bbBatlerBClick(); });
    popup->addSeparator();
    addCommand(popup, this, u"閉じる"_s, [this] { close(); });
    addHeadToHead(ZenkenGrid::HBatlerA, ZenkenGrid::HBatlerB);

    onClick(bbMatch, this, [this] { bbMatchClick(); });
    onClick(bbTaikai, this, [this] { bbTaikaiClick(); });
    onClick(bbBatlerA, this, [this] { bbBatlerAClick(); });
    onClick(bbBatlerB, this, [this] { bbBatlerBClick(); });
    onDoubleClick(sg01, this, [this] { sg01DblClick(); });

    restorePlace(u"fmZenkenG", true, {177, 134, 459, 304});
    restoreColumnWidths(forms.paths().settingsPath, u"fmZenkenG", this);
}

TfmZenkenG::~TfmZenkenG()
{
    guarded(nullptr, [this] {
        savePlace();
        saveColumnWidths(forms().paths().settingsPath, u"fmZenkenG", this);
    });
}

QWidget *TfmZenkenG::filterBar()
{
    // Two rows above the grid, in the designed font whatever the list font:
    //   大会 [ ] 会場 [ ] 選手 [ ] 決め技 [ ]
    //   日付 [ ] ～ [ ]  [全種別] [全結果]
    auto *bar = new QWidget(this);
    bar->setObjectName(u"filterBar"_s);
    bar->setFont(designedFont());
    const QKeySequence find(Qt::CTRL | Qt::Key_F);
    edTaikai = filterField(bar, u"edTaikai"_s, withKey(u"大会名か略称にこの文字がある大会の試合"_s, find));
    addKey(this, find, [this] {
        edTaikai->setFocus(Qt::ShortcutFocusReason);
        edTaikai->selectAll();
    });
    edKaijo = filterField(bar, u"edKaijo"_s, u"会場にこの文字がある大会の試合"_s);
    edBatler = filterField(bar, u"edBatler"_s, u"氏名・索引名・英字名にこの文字がある選手の試合（どちらの選手でも）"_s);
    edWinCD = filterField(bar, u"edWinCD"_s, u"決め技にこの文字がある試合"_s);
    edFrom = filterField(bar, u"edFrom"_s, u"この日（年-月-日）からの大会の試合"_s);
    edTo = filterField(bar, u"edTo"_s, u"この日（年-月-日）までの大会の試合"_s);
    for (QLineEdit *d : {edFrom, edTo}) {
        d->setPlaceholderText(u"YYYY-MM-DD"_s);
        d->setMaxLength(10);
        // Room for the ten characters of a date and two more, measured in the bar's font, plus 24
        // pixels for the frame and the clear button.
        d->setFixedWidth(d->fontMetrics().horizontalAdvance(u"0000-00-00__"_s) + 24);
    }
    cbKind = new QComboBox(bar);
    cbKind->setObjectName(u"cbKind"_s);
    // The order of the lines is fixed: filter() casts the index straight to KindFilter, and
    // likewise the index of cbResult to ResultFilter. A line added or moved here needs the same
    // change in the enum.
    cbKind->addItems({u"全種別"_s, u"ランキング戦"_s, u"トーナメント"_s});
    cbResult = new QComboBox(bar);
    cbResult->setObjectName(u"cbResult"_s);
    cbResult->addItems({u"全結果"_s, u"決着"_s, u"引き分け"_s});

    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(4, 4, 4, 2);
    rows->setSpacing(2);
    auto *first = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    first->setSpacing(4);
    second->setSpacing(4);
    const auto pair = [bar](QHBoxLayout *row, const QString &label, QWidget *field, int stretch) {
        auto *l = new QLabel(label, bar);
        l->setBuddy(field);
        row->addWidget(l);
        row->addWidget(field, stretch);
    };
    pair(first, u"大会"_s, edTaikai, 1);
    pair(first, u"会場"_s, edKaijo, 1);
    pair(first, u"選手"_s, edBatler, 1);
    pair(first, u"決め技"_s, edWinCD, 1);
    pair(second, u"日付"_s, edFrom, 0);
    second->addWidget(new QLabel(u"～"_s, bar));
    second->addWidget(edTo);
    second->addSpacing(4);
    second->addWidget(cbKind);
    second->addWidget(cbResult);
    second->addStretch(1);
    rows->addLayout(first);
    rows->addLayout(second);

    for (QLineEdit *e : {edTaikai, edKaijo, edBatler, edWinCD, edFrom, edTo}) {
        connect(e, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { FilterChange(); }); });
        e->installEventFilter(this);
    }
    // Connected after the lines are in: addItems moves the index of an empty box from -1 to 0, and
    // that signal would otherwise run FilterChange while the bar is still being built.
    for (QComboBox *c : {cbKind, cbResult})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { guarded(this, [this] { FilterChange(); }); });
    QWidget::setTabOrder(edWinCD, edFrom);
    QWidget::setTabOrder(edFrom, edTo);
    QWidget::setTabOrder(edTo, cbKind);
    QWidget::setTabOrder(cbKind, cbResult);
    // GridForm made the grid before the bar existed, so by order of creation Tab would reach it
    // first; this puts it behind the last filter box.
    QWidget::setTabOrder(cbResult, sg01);
    return bar;
}

MatchFilter TfmZenkenG::filter() const
{
    MatchFilter f;
    f.event = edTaikai->text();
    f.venue = edKaijo->text();
    f.fighter = edBatler->text();
    f.technique = edWinCD->text();
    // A date that does not parse gives an empty optional, which leaves that end of the range open.
    f.from = dayOf(edFrom);
    f.to = dayOf(edTo);
    // A combo box without a current line reports -1; max turns that into 0, the line that lets
    // everything through.
    f.kind = static_cast<KindFilter>(std::max(0, cbKind->currentIndex()));
    f.result = static_cast<ResultFilter>(std::max(0, cbResult->currentIndex()));
    return f;
}

void TfmZenkenG::DataSet()
{
    // Everything that can throw while reading or filtering works on locals; the members are
    // replaced after that, so a failed fill leaves the old grid, finder and filter matching each
    // other.
    auto all = std::make_shared<const ZenkenGrid>(ZenkenGrid::fill(GridSource::of(forms().store())));
    auto finder = std::make_shared<const MatchFinder>(all->source());
    // A fill keeps what the bar holds: its rows are the filtered ones at once.
    const MatchFilter f = filter();
    ZenkenGrid shown = f.empty() ? *all : all->only(finder->keep(f));
    all_ = std::move(all);
    finder_ = std::move(finder);
    wanted_ = f;
    // A pass still running was started on the old records: the new number makes its result stale,
    // and clearing passWanted_ keeps its end from starting another.
    ++asked_;
    passWanted_ = false;
    showFill(std::move(shown));
    updateCaption();
}

bool TfmZenkenG::passesInline() const
{
    const GridSource &s = all_->source();
    // The match count alone does not decide: the records of all three tables are added up and held
    // against the limit. all_ must be set, which FilterChange checks before calling.
    return s.mk.count() + s.sk.count() + s.tk.count() <= inlineLimit_;
}

ZenkenGrid TfmZenkenG::rowsOf(const MatchFilter &f) const
{
    // An empty filter returns a copy of the full grid, since showRows moves its argument away and
    // all_ has to stay whole for the next filter.
    return f.empty() ? *all_ : all_->only(finder_->keep(f));
}

void TfmZenkenG::FilterChange()
{
    for (QLineEdit *d : {edFrom, edTo}) {
        // A date that is no day of the calendar (yet) shows in red and filters nothing.
        const bool bad = !d->text().trimmed().isEmpty() && !dayOf(d);
        // An empty style sheet takes the red away again. An empty field is never red; a half-typed
        // "2024-0" is.
        d->setStyleSheet(bad ? u"QLineEdit { color: #C00000; }"_s : QString());
    }
    const MatchFilter f = filter();
    // Before the first DataSet there is nothing to filter; the text stays in the bar and DataSet
    // picks it up. An unchanged filter also stops here, as when a half-typed date still gives no
    // day.
    if (!all_ || f == wanted_)
        return;
    wanted_ = f;
    ++asked_; // whatever is under way is stale now
    if (f.empty() || passesInline()) {
        // A pass may still be running from an earlier filter; with no further one wanted, its end
        // just drops the result.
        passWanted_ = false;
        showRows(rowsOf(f));
        return;
    }
    if (running_) {
        passWanted_ = true; // started when the running one ends
        return;
    }
    startPass();
}

void TfmZenkenG::startPass()
{
    // Called on the window's thread only when no pass is running. running_ stays true until the
    // finished handler clears it, so passes never overlap.
    running_ = true;
    passWanted_ = false;
    const std::uint64_t asked = asked_;
    // QPromise can be moved but not copied; behind a shared pointer the task that holds it stays
    // copyable.
    auto promise = std::make_shared<QPromise<ZenkenGrid>>();
    auto *watcher = new QFutureWatcher<ZenkenGrid>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        running_ = false;
        QFuture<ZenkenGrid> done = watcher->future();
        // Say pass 5 is running and two more letters raise asked_ to 7: 5 is not 7, so its rows
        // are dropped and one new pass starts with the latest wanted_. The filter of request 6 is
        // never run.
        if (asked == asked_) {
            // If the pass failed, takeResult throws the stored exception here, inside guarded.
            guarded(this, [&] { showRows(done.takeResult()); });
        } else if (passWanted_) {
            // The bar moved on while the pass ran: its result is dropped.
            startPass();
        }
    });
    // Set after the connection, so that even a pass that ends very quickly is reported to the
    // handler.
    watcher->setFuture(promise->future());
    // The task works on its own copies of the two shared pointers and the filter and touches no
    // member of the window. A DataSet in the meantime can replace all_ and finder_ while the old
    // ones live on until the task ends.
    QThreadPool::globalInstance()->start([promise, all = all_, finder = finder_, f = wanted_] {
        promise->start();
        try {
            promise->addResult(all->only(finder->keep(f)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // Reached after a result and after an exception alike: without it the handler would not
        // run, running_ would stay true and no later pass could start.
        promise->finish();
    });
}

void TfmZenkenG::showRows(ZenkenGrid &&rows)
{
    // The current match stays current if it is among the new rows (they are
    // in match order); otherwise the current cell keeps its place.
    const auto before = current(ZenkenGrid::HMatch);
    // Row and column are worked out before replaceRows, which moves the new rows away and replaces
    // the cell they are read from.
    const int column = currentColumn();
    int at = -1;
    if (before) {
        int lo = 0;
        int hi = rows.rows();
        // Finds the first row whose match number is not below the current one. With rows 3, 8, 12
        // and match 8: mid 1 gives hi = 1, mid 0 gives lo = 1, and row 1 holds 8. For match 9 the
        // search ends at row 2, which holds 12, so at stays -1.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (rows.hidden(mid)[ZenkenGrid::HMatch] < static_cast<std::uint32_t>(*before))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < rows.rows() && rows.hidden(lo)[ZenkenGrid::HMatch] == static_cast<std::uint32_t>(*before))
            at = lo;
    }
    // Unlike showFill, this does not bring the window forward or activate it again, which would
    // get in the way of someone typing in the bar.
    replaceRows(std::move(rows));
    if (at >= 0) {
        const QModelIndex i = sg01->model()->index(at, std::max(0, column));
        sg01->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        sg01->scrollTo(i);
    }
    updateCaption();
}

void TfmZenkenG::updateCaption()
{
    // Without a filter the title is plain; otherwise it gives the rows shown and the rows in all,
    // such as 12 / 340. It reads the grid on show, so callers swap the rows first.
    if (wanted_.empty() || !all_) {
        setWindowTitle(u"全試合検索"_s);
        return;
    }
    const QLocale here;
    setWindowTitle(u"全試合検索（%1 / %2 試合）"_s.arg(here.toString(grid().rows()), here.toString(all_->rows())));
}

bool TfmZenkenG::eventFilter(QObject *watched, QEvent *e)
{
    // Escape empties the filter field it is typed in.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
        if (auto *field = qobject_cast<QLineEdit *>(watched); field && !field->text().isEmpty()) {
            field->clear();
            return true;
        }
    // Escape in a field that is already empty is not swallowed but goes on to the base class, like
    // other events.
    return GridForm::eventFilter(watched, e);
}

void TfmZenkenG::FormActivate()
{
    const UserSettings &s = forms().settings();
    // Read from the settings at each activation, and at each fill through showFill, so changed
    // switches take effect without new rows.
    applyListFont({s.ZTaikai, s.ZTime, s.ZWinCD});
}

void TfmZenkenG::bbMatchClick()
{
    if (const auto m = current(ZenkenGrid::HMatch))
        forms().openMatch(*m);
}

void TfmZenkenG::bbTaikaiClick()
{
    if (const auto t = current(ZenkenGrid::HTaikai)) {
        // The results open before the detail here, the reverse of the order in the fighter's grid.
        forms().openEventResults(*t);
        forms().openEventDetail(*t);
    }
}

void TfmZenkenG::bbBatlerAClick()
{
    if (const auto n = current(ZenkenGrid::HBatlerA)) {
        forms().openFighter(*n);
    }
}

void TfmZenkenG::bbBatlerBClick()
{
    if (const auto n = current(ZenkenGrid::HBatlerB)) {
        forms().openFighter(*n);
    }
}

void TfmZenkenG::sg01DblClick()
{
    // The event sits in column 0 and the fighters in 2 and 4, one further right than in the
    // event's own grid.
    switch (currentColumn()) {
    case -1: break;
    case 0: bbTaikaiClick(); break;
    case 2: bbBatlerAClick(); break;
    case 4: bbBatlerBClick(); break;
    default: bbMatchClick(); break;
    }
}

} // namespace movrek::ui
