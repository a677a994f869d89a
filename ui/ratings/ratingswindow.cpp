/*
 * Shows a window that ranks fighters on a chosen day, by whole-history or Elo ratings. DataSet()
 * asks for the ratings of the current records, and ratingsReady() takes them when they are done,
 * now or later. QueryChange() then builds ranking_ from those ratings and the four fields, and the
 * grid's model shows it. A changed field goes straight to QueryChange(), so it ranks anew without
 * computing the ratings again. waiting_, failure_ and ratings_ carry the state between these
 * steps, and showStatus() turns them into the status line.
 */
#include "ui/ratings/ratingswindow.h"

#include "core/base/error.h"
#include "core/ratings/days.h"
#include "core/ratings/keeper.h"
#include "core/settings/inifile.h"
#include "core/store/datastore.h"
#include "core/views/matchfilter.h"
#include "ui/kit/background.h"
#include "ui/kit/buttons.h"
#include "ui/kit/gridmodel.h"
#include "ui/kit/stringgrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
constexpr QStringView kSection = RatingsSection;
constexpr QStringView kMinMatches = u"MinMatches";
constexpr QStringView kActiveYears = u"ActiveYears";
constexpr QStringView kSystem = u"System";

// "2021-03-05", or with slashes as the grids write it.
std::optional<std::int32_t> dayIn(const QLineEdit *e)
{
    // Both separators end up as dashes before parsing: " 2021/03/05 " becomes "2021-03-05", then
    // dayNumber(2021, 3, 5).
    QString text = e->text().trimmed();
    text.replace(u'/', u'-');
    const std::optional<Day> d = parseDay(text);
    if (!d)
        return std::nullopt;
    return dayNumber(d->year, d->month, d->day);
}
} // namespace

TfmRatings::TfmRatings(Registry &forms) : Form(forms)
{
    setObjectName(u"fmRatings"_s);
    setWindowTitle(u"格付け"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    auto *bar = new QWidget(this);
    bar->setObjectName(u"queryBar"_s);
    auto *laDate = new QLabel(u"日付(&D)"_s, bar);
    edDate = new QLineEdit(bar);
    edDate->setObjectName(u"edDate"_s);
    edDate->setPlaceholderText(u"YYYY-MM-DD"_s);
    edDate->setMaxLength(11);
    edDate->setFixedWidth(edDate->fontMetrics().horizontalAdvance(u"00000-00-00__"_s) + 24);
    edDate->setToolTip(u"この日（年-月-日）の順位。開いたときは最後の大会の日"_s);
    // The buddy gets the focus when the label's mnemonic, here Alt+D, is pressed.
    laDate->setBuddy(edDate);
    auto *laSystem = new QLabel(u"方式(&S)"_s, bar);
    cbSystem = new QComboBox(bar);
    cbSystem->setObjectName(u"cbSystem"_s);
    // The order matters: query() and the saved setting both take index 1 as Elo and index 0 as
    // whole history.
    cbSystem->addItems({u"全履歴レーティング"_s, u"イロレーティング"_s});
    cbSystem->setToolTip(
        u"全履歴レーティング: すべての試合から、選手の強さを日ごとにまとめて推定します（± はその確かさ）。"
        u"イロレーティング: 試合の順に、勝てば上がり負ければ下がる点"_s);
    laSystem->setBuddy(cbSystem);
    auto *laMinMatches = new QLabel(u"試合数(&M)"_s, bar);
    edMinMatches = new QSpinBox(bar);
    edMinMatches->setObjectName(u"edMinMatches"_s);
    edMinMatches->setRange(0, 9999);
    edMinMatches->setSuffix(u" 試合以上"_s);
    edMinMatches->setToolTip(u"この日までにこれだけの試合をした選手だけを載せます"_s);
    laMinMatches->setBuddy(edMinMatches);
    auto *laActiveYears = new QLabel(u"最終試合(&Y)"_s, bar);
    edActiveYears = new QSpinBox(bar);
    edActiveYears->setObjectName(u"edActiveYears"_s);
    edActiveYears->setRange(0, 999);
    edActiveYears->setSuffix(u" 年以内"_s);
    // A spin box shows this text in place of its minimum value, so 0 reads as "no limit".
    edActiveYears->setSpecialValueText(u"制限なし"_s);
    edActiveYears->setToolTip(u"最後の試合がこの日までのこの年数のうちにある選手だけを載せます（0: 制限なし）"_s);
    laActiveYears->setBuddy(edActiveYears);
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(8, 6, 8, 2);
    grid->addWidget(laDate, 0, 0);
    grid->addWidget(edDate, 0, 1);
    grid->addWidget(laSystem, 0, 2);
    grid->addWidget(cbSystem, 0, 3);
    grid->addWidget(laMinMatches, 1, 0);
    grid->addWidget(edMinMatches, 1, 1);
    grid->addWidget(laActiveYears, 1, 2);
    grid->addWidget(edActiveYears, 1, 3);
    grid->setColumnStretch(4, 1);

    laStatus = new QLabel(this);
    laStatus->setObjectName(u"laStatus"_s);
    laStatus->setContentsMargins(8, 0, 8, 0);
    laStatus->setTextFormat(Qt::PlainText);

    // The model is built over the member ranking_, so new rows are shown by assigning to that
    // member inside refill().
    model_ = new GridModel(GridModel::over(ranking_), this);
    sg01 = stringGrid(this, model_);
    sg01->setObjectName(u"sg01"_s);
    sg01->setToolTip(u"ダブルクリックか Enter で選手分析"_s);

    bbAnalysis =
        bitmapButton(this, Glyph::Chart, u"選手分析(&A)"_s, u"選んだ選手の分析（格付けの推移も）を表示します"_s);
    bbBatler = bitmapButton(this, Glyph::Fighter, u"戦績(&B)"_s, u"選んだ選手の戦績を表示します"_s);
    bbAnalysis->setObjectName(u"bbAnalysis"_s);
    bbBatler->setObjectName(u"bbBatler"_s);

    stackVertically(this, {bar, laStatus, sg01, buttonPanel(this, {bbAnalysis, bbBatler})}, sg01);
    QWidget::setTabOrder(edDate, cbSystem);
    QWidget::setTabOrder(cbSystem, edMinMatches);
    QWidget::setTabOrder(edMinMatches, edActiveYears);
    QWidget::setTabOrder(edActiveYears, sg01);

    onClick(bbAnalysis, this, [this] { bbAnalysisClick(); });
    onClick(bbBatler, this, [this] { bbBatlerClick(); });
    onDoubleClick(sg01, this, [this] { bbAnalysisClick(); });

    restorePlace(kSection, true, {240, 130, 560, 460});
    restoreColumnWidths(forms.paths().settingsPath, kSection, this);
    const IniFile ini(forms.paths().settingsPath);
    edMinMatches->setValue(ini.readInteger(kSection, kMinMatches, DefaultMinMatches));
    edActiveYears->setValue(ini.readInteger(kSection, kActiveYears, DefaultActiveYears));
    // Any stored value other than 1 selects whole history, so a stored 7 cannot leave the box
    // without a selection.
    cbSystem->setCurrentIndex(ini.readInteger(kSection, kSystem, 0) == 1 ? 1 : 0);

    // Connected only after the saved values are in the fields, so restoring them does not run
    // QueryChange().
    const auto changed = [this] { guarded(this, [this] { QueryChange(); }); };
    connect(edDate, &QLineEdit::textChanged, this, changed);
    connect(cbSystem, &QComboBox::currentIndexChanged, this, changed);
    connect(edMinMatches, &QSpinBox::valueChanged, this, changed);
    connect(edActiveYears, &QSpinBox::valueChanged, this, changed);
    showStatus();
}

TfmRatings::~TfmRatings()
{
    // An exception that leaves a destructor ends the program, so the saving runs inside guarded().
    guarded(nullptr, [this] {
        savePlace();
        IniFile ini(forms().paths().settingsPath);
        ini.writeInteger(kSection, kMinMatches, edMinMatches->value());
        ini.writeInteger(kSection, kActiveYears, edActiveYears->value());
        ini.writeInteger(kSection, kSystem, cbSystem->currentIndex());
        // The window has no fields for the rating parameters; the values read from the file are
        // written back to it.
        writeRatingParams(ini, readRatingParams(ini));
        saveColumnWidths(forms().paths().settingsPath, kSection, this);
    });
}

void TfmRatings::DataSet()
{
    showInFront(this);
    // Sets the font, row height and column widths before rows can arrive.
    FormActivate();
    const RatingParams params = readRatingParams(IniFile(forms().paths().settingsPath));
    // A true result means the ratings were there already and ratingsReady() has had its turn, so
    // nothing is awaited. Otherwise waiting_ stays true until the callback clears it.
    waiting_ = !whenReady(
        this, forms().ratings().ratings(GridSource::of(forms().store()), params),
        [this](const QFuture<std::shared_ptr<const Ratings>> &done) { guarded(this, [&] { ratingsReady(done); }); });
    showStatus();
}

void TfmRatings::ratingsReady(const QFuture<std::shared_ptr<const Ratings>> &done)
{
    // Cleared first, because QueryChange() returns early while it is set and showStatus() would
    // still report a computation.
    waiting_ = false;
    std::shared_ptr<const Ratings> r;
    try {
        // result() throws again whatever the computation threw. In that case ratings_ and ranking_
        // keep their earlier contents.
        r = done.result();
        failure_.clear();
    } catch (const Error &e) {
        failure_ = e.text();
        showStatus();
        // Passed on to the guarded() call around this method in DataSet(), after the status line
        // has the text.
        throw;
    }
    // The pointers are compared, not the contents: the same object means the ratings did not
    // change, and the date the user typed stays.
    if (r != ratings_) {
        // New records: the ranking of their last event's day.
        ratings_ = std::move(r);
        std::string day = dayText(ratings_->history().latestDay());
        std::replace(day.begin(), day.end(), '/', '-');
        // Without the blocker setText() would run QueryChange() through textChanged, and the call
        // below would rank a second time.
        const QSignalBlocker quiet(edDate);
        edDate->setText(QString::fromLatin1(day));
    }
    QueryChange();
}

std::optional<RankingQuery> TfmRatings::query() const
{
    const std::optional<std::int32_t> day = dayIn(edDate);
    if (!day)
        return std::nullopt;
    RankingQuery q;
    q.system = cbSystem->currentIndex() == 1 ? RatingSystem::Elo : RatingSystem::WholeHistory;
    q.day = *day;
    q.minMatches = edMinMatches->value();
    q.activeYears = edActiveYears->value();
    return q;
}

void TfmRatings::QueryChange()
{
    // A date that is no day of the calendar (yet) shows in red and changes nothing.
    const std::optional<RankingQuery> q = query();
    // Set before the early return, so the colour follows the typing even while ratings are
    // computed.
    edDate->setStyleSheet(q ? QString() : u"QLineEdit { color: #C00000; }"_s);
    // A change made while waiting is not lost: ratingsReady() calls this method again and the
    // fields are read then.
    if (!ratings_ || waiting_ || !q)
        return;
    // Built before the grid is touched, so a failure here leaves the shown rows as they were.
    RatingRanking k = RatingRanking::of(ratings_, *q);
    refill(sg01, model_, [&] { ranking_ = std::move(k); });
    showStatus();
}

void TfmRatings::showStatus()
{
    // The order of the tests is the priority: a running computation hides an earlier failure, and
    // a failure hides the count of the ranking still shown.
    if (waiting_) {
        laStatus->setText(u"格付けを計算しています…"_s);
    } else if (!failure_.isEmpty()) {
        laStatus->setText(u"格付けを計算できませんでした: "_s + failure_);
    } else if (!ratings_) {
        laStatus->setText(QString());
    } else {
        // Asks the ranking shown, not the combo box: with an invalid date the box can change while
        // the old rows stay.
        const bool whole = ranking_.query().system == RatingSystem::WholeHistory;
        QString text = u"%1 人（%2）"_s.arg(QLocale().toString(ranking_.rows()),
                                            whole ? u"w² "_s + QString::number(ratings_->params().w2)
                                                  : u"K "_s + QString::number(ratings_->params().k));
        const WholeHistory &w = ratings_->wholeHistory();
        // Only the whole-history ratings are found by repeated sweeps, so an Elo ranking never
        // gets this note.
        if (whole && !w.converged)
            text += u"（全履歴レーティングは %1 回の繰り返しで止めました。まだ %2 点より大きく動く格付けがあります）"_s
                        .arg(MostSweeps)
                        .arg(SweepTolerance);
        laStatus->setText(text);
    }
}

void TfmRatings::FormActivate()
{
    const QFont font = listFont(forms(), this);
    const int h = gridRowHeight(font.pixelSize());
    // The column widths derive from the row height, which derives from the font, so a larger list
    // font widens the columns too.
    applyGridMetrics(sg01, font, h, RatingRanking::columnWidths(h));
}

std::optional<std::uint32_t> TfmRatings::currentFighter() const
{
    // Gives nothing when there is no usable current row; both button handlers then do nothing.
    const auto h = model_->hiddenAt<RatingRanking::Hidden>(sg01->currentIndex());
    if (!h)
        return std::nullopt;
    // The first hidden value of a row is the fighter's number, which openAnalysis() and
    // openFighter() take.
    return (*h)[0];
}

void TfmRatings::bbAnalysisClick()
{
    if (const auto f = currentFighter())
        forms().openAnalysis(static_cast<int>(*f));
}

void TfmRatings::bbBatlerClick()
{
    if (const auto f = currentFighter())
        forms().openFighter(static_cast<int>(*f));
}

} // namespace movrek::ui
