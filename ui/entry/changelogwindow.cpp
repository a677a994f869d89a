/*
 * Shows the change log of the data folder in a read-only grid that can be narrowed by text file
 * and by a range of days, with the selected row's details in a pane below. readLog() loads the log
 * into rows_, which the grid model reads through callbacks; a change of filter goes through
 * QueryChange(), which filters the rows already held and does not touch the file. Both end in
 * showRow(), so the pane follows the grid. A mark of the file's size and time, taken at each read,
 * lets FormActivate() read again when the log has changed.
 */
#include "ui/entry/changelogwindow.h"

#include "core/base/error.h"
#include "core/views/resultgrids.h"
#include "ui/kit/buttons.h"
#include "ui/kit/gridmodel.h"
#include "ui/kit/keys.h"
#include "ui/kit/stringgrid.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
constexpr QStringView kSection = u"fmChangeLog";
// The date a date field shows as 指定なし: no limit on that side.
const QDate kOpen(2000, 1, 1);

// The minimum date stands for no limit and comes back as a null QDate: 2000/01/01 gives null,
// 2000/01/02 gives itself. So 2000/01/01 can't be used as a real limit.
QDate dayIn(const QDateEdit *e)
{
    return e->date() == e->minimumDate() ? QDate() : e->date();
}

// The log's size and time: another mark, another log.
QString logMark(const QString &dataFolder)
{
    const QFileInfo file(QDir(dataFolder).filePath(changeLogName()));
    // A log that doesn't exist has an empty mark, so its first appearance, or its removal, also
    // counts as a change.
    if (!file.exists())
        return {};
    return QString::number(file.size()) + u' ' + QString::number(file.lastModified().toMSecsSinceEpoch());
}

QDateEdit *dateField(QWidget *parent, const QString &name, const QString &hint)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(u"yyyy/MM/dd"_s);
    e->setMinimumDate(kOpen);
    // Qt shows this text while the date equals the minimum, so the minimum must stay kOpen, the
    // value dayIn() tests through minimumDate().
    e->setSpecialValueText(u"指定なし"_s);
    e->setCalendarPopup(true);
    e->setDate(kOpen);
    e->setToolTip(hint + u"（数字で年月日を打つか ↑ で今日から。Delete か Esc で指定なし）"_s);
    return e;
}
} // namespace

TfmChangeLog::TfmChangeLog(Registry &forms) : Form(forms)
{
    setObjectName(u"fmChangeLog"_s);
    setWindowTitle(u"変更履歴"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    auto *bar = new QWidget(this);
    bar->setObjectName(u"filterBar"_s);
    auto *laFile = new QLabel(u"ファイル(&F)"_s, bar);
    cbFile = new QComboBox(bar);
    cbFile->setObjectName(u"cbFile"_s);
    cbFile->addItem(u"すべて"_s);
    // The items follow すべて in the order of AllTextFiles; filter() turns an index back into a file
    // by that order.
    for (const TextFile f : AllTextFiles)
        cbFile->addItem(textFileName(f));
    const QKeySequence find(Qt::CTRL | Qt::Key_F);
    cbFile->setToolTip(withKey(u"このテキストファイルの変更だけを表示します"_s, find));
    addKey(this, find, [this] { cbFile->setFocus(Qt::ShortcutFocusReason); });
    laFile->setBuddy(cbFile);
    auto *laFrom = new QLabel(u"期間(&D)"_s, bar);
    edFrom = dateField(bar, u"edFrom"_s, u"この日からの変更"_s);
    laFrom->setBuddy(edFrom);
    auto *laTo = new QLabel(u"～"_s, bar);
    edTo = dateField(bar, u"edTo"_s, u"この日までの変更"_s);
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(8, 6, 8, 2);
    grid->addWidget(laFile, 0, 0);
    grid->addWidget(cbFile, 0, 1);
    grid->addWidget(laFrom, 0, 2);
    grid->addWidget(edFrom, 0, 3);
    grid->addWidget(laTo, 0, 4);
    grid->addWidget(edTo, 0, 5);
    grid->setColumnStretch(6, 1);

    laStatus = new QLabel(this);
    laStatus->setObjectName(u"laStatus"_s);
    laStatus->setContentsMargins(8, 0, 8, 0);
    laStatus->setTextFormat(Qt::PlainText);

    // The model keeps this pointer, so new data must be assigned into rows_ itself, as readLog()
    // does; the address then stays good.
    const ChangeLogRows *rows = &rows_;
    model_ = new GridModel({ChangeLogRows::Columns,
                            0,
                            ChangeLogRows::headers(),
                            [rows] { return rows->rows(); },
                            {},
                            {},
                            [rows](int row, int column) { return rows->cell(row, column); }},
                           this);
    sg01 = stringGrid(this, model_);
    sg01->setObjectName(u"sg01"_s);

    meLine = new QPlainTextEdit(this);
    meLine->setObjectName(u"meLine"_s);
    meLine->setReadOnly(true);
    meLine->setTabChangesFocus(true);
    meLine->installEventFilter(this);
    meLine->setToolTip(u"選んだ行の変更前と変更後の行の全体"_s);
    meLine->setFixedHeight(meLine->fontMetrics().lineSpacing() * 5 + 12);

    bbClose = bitmapButton(this, Glyph::Close, u"閉じる(&C)"_s,
                           withKey(u"変更履歴を閉じます"_s, QKeySequence(Qt::CTRL | Qt::Key_W)));
    bbClose->setObjectName(u"bbClose"_s);

    stackVertically(this, {bar, laStatus, sg01, meLine, buttonPanel(this, {bbClose})}, sg01);
    QWidget::setTabOrder(cbFile, edFrom);
    QWidget::setTabOrder(edFrom, edTo);
    QWidget::setTabOrder(edTo, sg01);
    QWidget::setTabOrder(sg01, meLine);
    QWidget::setTabOrder(meLine, bbClose);

    onClick(bbClose, this, [this] { close(); });

    restorePlace(kSection, true, {160, 120, 860, 480});
    restoreColumnWidths(forms.paths().settingsPath, kSection, this);

    // Connected after the fields have their starting values, so building the window runs no query.
    const auto changed = [this] { guarded(this, [this] { QueryChange(); }); };
    connect(cbFile, &QComboBox::currentIndexChanged, this, changed);
    for (QDateEdit *e : {edFrom, edTo}) {
        connect(e, &QDateEdit::dateChanged, this, changed);
        // Qt has a calendar widget here because dateField() turned the calendar popup on; without
        // it this pointer would be null.
        e->calendarWidget()->installEventFilter(this);
        e->installEventFilter(this);
    }
    connect(sg01->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showRow(); });
    laStatus->setText(rows_.status());
}

TfmChangeLog::~TfmChangeLog()
{
    guarded(nullptr, [this] {
        savePlace();
        saveColumnWidths(forms().paths().settingsPath, kSection, this);
    });
}

void TfmChangeLog::DataSet()
{
    showInFront(this);
    applyMetrics();
    readLog();
}

// On failure the rows shown before stay, the status line carries the error, and the exception goes
// on to the caller.
void TfmChangeLog::readLog()
{
    // Taken before the read: if the log grows in between, the mark is already out of date and the
    // next activation reads again. It is also kept when the read fails, so activation tries again
    // once the file changes.
    readMark_ = logMark(forms().paths().dataFolder);
    ChangeLogRows read;
    try {
        read = ChangeLogRows::read(forms().paths().dataFolder);
        failure_.clear();
    } catch (const Error &e) {
        failure_ = e.text();
        laStatus->setText(u"変更履歴を読めませんでした: "_s + failure_);
        throw;
    }
    // Filtered before the swap, so the grid is refilled once, with the chosen rows in place.
    read.setFilter(filter());
    refill(sg01, model_, [&] { rows_ = std::move(read); });
    laStatus->setText(rows_.status());
    showRow();
}

ChangeLogFilter TfmChangeLog::filter() const
{
    ChangeLogFilter f;
    // Index 0 is すべて and leaves f.file as it was made; index 3 gives AllTextFiles[2].
    if (const int i = cbFile->currentIndex(); i > 0)
        f.file = AllTextFiles[static_cast<std::size_t>(i - 1)];
    f.from = dayIn(edFrom);
    f.to = dayIn(edTo);
    return f;
}

void TfmChangeLog::QueryChange()
{
    const ChangeLogFilter f = filter();
    refill(sg01, model_, [&] { rows_.setFilter(f); });
    // After a failed read the error stays in the status line, though the filter still works on the
    // older rows.
    if (failure_.isEmpty())
        laStatus->setText(rows_.status());
    // currentChanged tells of a new index, not of new contents under the same one, so the pane is
    // refreshed here directly.
    showRow();
}

void TfmChangeLog::showRow()
{
    // With no current cell the row is -1, and the pane is emptied.
    const int row = sg01->currentIndex().row();
    meLine->setPlainText(row >= 0 && row < rows_.rows() ? rows_.details(row) : QString());
}

void TfmChangeLog::FormActivate()
{
    applyMetrics();
    // An entry saved meanwhile (by the program's forms or movrek-cli): the log anew.
    if (isVisible() && logMark(forms().paths().dataFolder) != readMark_)
        readLog();
}

void TfmChangeLog::applyMetrics()
{
    const QFont font = listFont(forms(), this);
    const int h = gridRowHeight(font.pixelSize());
    applyGridMetrics(sg01, font, h, ChangeLogRows::columnWidths(h));
    meLine->setFont(font);
}

bool TfmChangeLog::eventFilter(QObject *watched, QEvent *e)
{
    // Delete or Esc in a date field: no limit on that side. While it shows 指定なし
    // its calendar opens on this month, and it has no parts for Tab to step
    // through (Qt's date field would keep Tab): Tab goes on to the next control.
    const int key = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(e)->key() : 0;
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Shift+Tab may come as Key_Backtab or as Key_Tab with Shift held. The cast is sound because
    // tab is true for a KeyPress alone; other events leave key at 0.
    const bool back = key == Qt::Key_Backtab || (tab && (static_cast<QKeyEvent *>(e)->modifiers() & Qt::ShiftModifier));
    // The pane is read only: Tab, and Ctrl+Tab as from a memo, go on.
    if (watched == meLine && tab) {
        focusNextPrevChild(!back);
        return true;
    }
    for (QDateEdit *d : {edFrom, edTo}) {
        if (watched == d && (key == Qt::Key_Delete || key == Qt::Key_Escape)) {
            // Setting the date emits dateChanged, which runs the query without this limit.
            d->setDate(d->minimumDate());
            return true;
        }
        // Once a date is set, Tab is left to the field, to step through year, month and day.
        if (watched == d && tab && !dayIn(d).isValid()) {
            focusNextPrevChild(!back);
            return true;
        }
        // A digit typed there begins a date (from its year), ↑ and ↓ give today.
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        const bool step = key == Qt::Key_Up || key == Qt::Key_Down;
        if (watched == d && (digit || step) && !dayIn(d).isValid()) {
            // Today is put in first so that there is a year section to select.
            d->setDate(QDate::currentDate());
            d->setSelectedSection(QDateTimeEdit::YearSection);
            // A digit is passed on and types over the selected year; an arrow is swallowed, since
            // the field would otherwise step the year away from today.
            return step;
        }
        // Without a limit the field's date is still 2000/01/01, and the calendar would open on
        // January 2000. Only the page turns; the date stays unset.
        if (e->type() == QEvent::Show && watched == d->calendarWidget() && !dayIn(d).isValid()) {
            const QDate today = QDate::currentDate();
            d->calendarWidget()->setCurrentPage(today.year(), today.month());
        }
    }
    return Form::eventFilter(watched, e);
}

} // namespace movrek::ui
