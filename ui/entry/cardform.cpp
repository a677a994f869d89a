// The card of matches: rows typed in match order, fighters picked by any part
// of a name, and what the grids will show beside each row.

#include "ui/entry/cardform.h"

#include "ui/entry/fields.h"
#include "ui/kit/buttons.h"
#include "ui/kit/glyphs.h"
#include "ui/kit/messages.h"

#include "core/base/codec.h"
#include "core/store/datastore.h"
#include "core/wording/texts.h"
#include "core/wording/timeedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

// The columns of a row.
enum Col {
    // The values are grid columns. The captions in the constructor and the order list in addRow
    // must keep this order: addRow puts entry c in column c + 1, so the winner's box, entry 0,
    // lands in cWinner = 1.
    cNo,
    cWinner,
    cLoser,
    cDraw,
    cKind,
    cSystem,
    cMin,
    cRounds,
    cFinRound,
    cFinMin,
    cFinSec,
    cWinCD,
    cBiko,
    cCount
};

// The most candidates listed for a typed name.
constexpr int kCandidates = 200;

// True for the round system: index 1 is the second item addRow puts into cbSystem. Reordering
// those items would make the checks, loadRow and rowRecord use the wrong set of fields.
bool rounds(const TfmMatchE::Row &r)
{
    return r.cbSystem->currentIndex() == 1;
}

// recheck takes the colour back by giving the label a default palette.
void setRed(QLabel *l)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(192, 0, 0));
    l->setPalette(p);
}

} // namespace

// Builds the frame of the card without a row or an event; DataSet and newCard fill it. The
// candidate list under the rows is shared and serves the name box in nameField_.
TfmMatchE::TfmMatchE(Registry &forms) : Form(forms)
{
    setObjectName(u"fmMatchE"_s);
    setWindowTitle(u"試合の追加"_s);
    setWindowFlags(Qt::Window);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *laTaikai = new QLabel(u"大会(&T)"_s, this);
    cbTaikai = new QComboBox(this);
    cbTaikai->setToolTip(u"試合の行われた大会"_s);
    cbTaikai->setMinimumContentsLength(24);
    cbTaikai->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    laTaikai->setBuddy(cbTaikai);
    bbTaikaiNew = new QPushButton(u"新しい大会(&E)…"_s, this);
    bbTaikaiNew->setToolTip(u"新しい大会を作って、この試合の大会にします（試合と一緒に保存されます）"_s);
    top->addWidget(laTaikai);
    top->addWidget(cbTaikai, 1);
    top->addWidget(bbTaikaiNew);
    layout->addLayout(top);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    rowsHost_ = new QWidget(scroll_);
    grid_ = new QGridLayout(rowsHost_);
    grid_->setHorizontalSpacing(4);
    grid_->setVerticalSpacing(2);
    const QStringList heads = {u"番号"_s, u"勝者"_s,  u"敗者"_s,    u"引分"_s, u"種別"_s,   u"方式"_s, u"時間(分)"_s,
                               u"R数"_s,  u"終了R"_s, u"終了 分"_s, u"秒"_s,   u"決め技"_s, u"備考"_s};
    for (int c = 0; c < heads.size(); ++c)
        grid_->addWidget(new QLabel(heads[c], rowsHost_), 0, c);
    grid_->setColumnStretch(cBiko, 1);
    grid_->setRowStretch(1000, 1);
    scroll_->setWidget(rowsHost_);
    layout->addWidget(scroll_, 3);

    // Under the rows: the fighters the name being typed may be.
    auto *below = new QHBoxLayout;
    auto *side = new QVBoxLayout;
    auto *laCandidates = new QLabel(u"候補(&K)"_s, this);
    lbCandidates = new QListWidget(this);
    lbCandidates->setToolTip(
        u"選手の欄に打った文字が氏名・索引名・英字名のどこかにある選手です。↑↓で選び、Enterで決めます"_s);
    laCandidates->setBuddy(lbCandidates);
    bbFighterAdd = new QPushButton(u"選手の追加(&F)…"_s, this);
    bbFighterAdd->setToolTip(u"選手の欄に打った名前で新しい選手を作ります（試合と一緒に保存されます）"_s);
    side->addWidget(laCandidates);
    side->addWidget(bbFighterAdd);
    side->addStretch();
    below->addLayout(side);
    below->addWidget(lbCandidates, 1);
    layout->addLayout(below, 1);

    const EntryFoot foot = addEntryFoot(this, layout, u"入力した試合をテキストファイルに書き込みます"_s);
    laProblems = foot.laProblems;
    bbSave = foot.bbSave;
    bbClose = foot.bbClose;

    cbTaikai->setObjectName(u"cbTaikai"_s);
    bbTaikaiNew->setObjectName(u"bbTaikaiNew"_s);
    lbCandidates->setObjectName(u"lbCandidates"_s);
    bbFighterAdd->setObjectName(u"bbFighterAdd"_s);

    // One model serves the completers of the rows, so fillTechniques updates them together.
    techniques_ = new QStringListModel(this);
    enter_ = new EnterMovesOn(this, [this](QWidget *w) { return enterIn(w); });
    connect(cbTaikai, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_)
            return;
        const int t = cbTaikai->currentIndex();
        // The event added here sits at index eventCount_ and has no stored matches, so its last
        // number is 0. this-> is needed because the constructor's parameter hides forms().
        lastNumber_ = t < eventCount_ ? lastMatchNumber(this->forms().store().MK().snapshot(), t) : 0;
        recheck();
    });
    onClick(bbTaikaiNew, this, [this] { bbTaikaiNewClick(); });
    onClick(bbFighterAdd, this, [this] { bbFighterAddClick(); });
    onClick(bbSave, this, [this] { bbSaveClick(); });
    connect(lbCandidates, &QListWidget::itemDoubleClicked, this, [this] {
        const int i = lbCandidates->currentRow();
        if (nameField_ && i >= 0 && i < static_cast<int>(candidates_.size())) {
            CheckedEdit *e = nameField_;
            pick(e, candidates_[static_cast<std::size_t>(i)]);
            // The double click took the focus to the list; typing goes on in the name box.
            e->setFocus(Qt::OtherFocusReason);
        }
    });
    restorePlace(u"fmMatchE", true, {.left = 10, .top = 120, .width = 1000, .height = 560});
}

TfmMatchE::~TfmMatchE()
{
    guarded(nullptr, [this] { savePlace(); });
}

// The list is kept until the fighter snapshot is no longer the one it was built from. The shared
// pointer keeps a caller's list alive if a later call replaces it.
std::shared_ptr<const FighterList> TfmMatchE::fighters()
{
    const RecordImage sk = forms().store().SK().snapshot();
    if (!fighters_ || !fighters_->isOf(sk, NameOrder::FullName))
        fighters_ = std::make_shared<const FighterList>(FighterList::build(sk, NameOrder::FullName, collationLocale()));
    return fighters_;
}

void TfmMatchE::fillEvents(int current)
{
    // Keeps the currentIndexChanged handler quiet while the model is swapped, which is why
    // lastNumber_ is worked out again at the end.
    const QSignalBlocker quiet(cbTaikai);
    QStringList lines;
    const std::vector<std::string> events = eventLines(forms().store().TK().snapshot());
    eventCount_ = static_cast<int>(events.size());
    lines.reserve(eventCount_ + 1);
    for (const std::string &l : events)
        lines << codec::toDisplay(l);
    if (newEvent_)
        lines << u"%1（新しい大会）"_s.arg(codec::toDisplay(eventLine(*newEvent_)));
    // In one piece: a model of 65,535 lines, not an item each.
    // (The combo box deletes the model it had, which is its own child.)
    cbTaikai->setModel(new QStringListModel(lines, cbTaikai));
    // An event that is no more (an undo took it away) is not replaced by
    // another: none is chosen, and the card says so.
    const auto n = static_cast<int>(lines.size());
    cbTaikai->setCurrentIndex(current == std::numeric_limits<int>::max() ? n - 1 : current < n ? current : -1);
    const int t = cbTaikai->currentIndex();
    lastNumber_ = t >= 0 && t < eventCount_ ? lastMatchNumber(forms().store().MK().snapshot(), t) : 0;
}

// The widgets are deleted before the rows that point to them. The added fighters go together with
// the rows, because picks are indexes into newFighters_, and nameField_ is reset as it may point
// to a deleted box.
void TfmMatchE::clearRows()
{
    for (const std::unique_ptr<Row> &r : rows_)
        for (QWidget *w : std::initializer_list<QWidget *>{r->laNo, r->edWinner, r->edLoser, r->chDraw, r->cbKind,
                                                           r->cbSystem, r->edMin, r->edRounds, r->edFinRound,
                                                           r->edFinMin, r->edFinSec, r->edWinCD, r->edBiko, r->laShown})
            delete w;
    rows_.clear();
    newFighters_.clear();
    newEvent_.reset();
    nameField_ = nullptr;
    candidates_.clear();
    lbCandidates->clear();
}

// Appends a row with its defaults and returns it. Handlers and checks keep a plain pointer to the
// Row, which holds because rows_ stores unique_ptrs: the vector may reallocate, the Row stays put.
// The change signals are connected after the defaults are set, so that making a row does not start
// recheck, which itself calls addRow.
TfmMatchE::Row &TfmMatchE::addRow()
{
    auto row = std::make_unique<Row>();
    Row &r = *row;
    // A match on two lines of the grid: its fields, then what the grids
    // will show of it (or what is wrong) under them.
    const int g = 2 * static_cast<int>(rows_.size()) + 1;
    QWidget *h = rowsHost_;
    r.laNo = new QLabel(h);
    auto side = [this, &r, h](const QString &hint) {
        auto *e = new CheckedEdit(h, hint, {});
        e->setMinimumWidth(120);
        // textEdited comes from the user's editing and not from setText, so loading a match or
        // picking a fighter does not clear the pick.
        connect(e, &QLineEdit::textEdited, this, [this, e] { guarded(this, [this, e] { nameEdited(e); }); });
        e->installEventFilter(this);
        return e;
    };
    r.edWinner = side(u"勝った選手（引き分けなら一人目）: 名前のどこかを打って候補から選びます"_s);
    r.edLoser = side(u"負けた選手（引き分けなら二人目）: 名前のどこかを打って候補から選びます"_s);
    r.chDraw = new QCheckBox(h);
    r.chDraw->setToolTip(u"引き分け: 勝者と敗者の欄は二人の選手"_s);
    r.cbKind = new QComboBox(h);
    r.cbKind->addItems({u"通常"_s, u"ランキング戦"_s, u"トーナメント"_s});
    r.cbKind->setToolTip(u"試合の種別"_s);
    r.cbSystem = new QComboBox(h);
    r.cbSystem->addItems({u"1本勝負"_s, u"ラウンド制"_s});
    r.cbSystem->setToolTip(u"試合の方式: 時間を決めた1本勝負か、ラウンド制か"_s);
    // The checks below outlive this call, so they copy this pointer instead of referring to a
    // local.
    Row *rp = &r;
    auto field = [this, h](int width, const QString &hint, std::function<std::optional<QString>(QStringView)> check) {
        auto *e = new CheckedEdit(h, hint, std::move(check));
        e->setMaximumWidth(width);
        e->setMinimumWidth(width);
        return e;
    };
    auto byCol = [rp](MktColumn one, MktColumn many) {
        return [rp, one, many](QStringView t) { return checkField(rounds(*rp) ? many : one, t); };
    };
    auto onlyRounds = [rp](MktColumn c) {
        return [rp, c](QStringView t) { return rounds(*rp) ? checkField(c, t) : std::nullopt; };
    };
    r.edMin = field(48, u"試合の時間（1本勝負の分、ラウンド制では1ラウンドの分）"_s,
                    byCol(MktColumn::MatchMin, MktColumn::RoundMin));
    r.edRounds = field(36, u"ラウンド数（ラウンド制のとき）"_s, onlyRounds(MktColumn::Rounds));
    r.edFinRound = field(36, u"決着したラウンド（ラウンド制のとき）"_s, onlyRounds(MktColumn::FinRound));
    r.edFinMin = field(40, u"決着した時間の分（ラウンド制ではそのラウンドの中の分）"_s,
                       byCol(MktColumn::FinMin, MktColumn::FinRoundMin));
    r.edFinSec = field(40, u"決着した時間の秒（0～59）"_s, byCol(MktColumn::FinSec, MktColumn::FinRoundSec));
    r.edWinCD = new CheckedEdit(h, u"決め技（データベースにある技から補完します）"_s,
                                [](QStringView t) { return checkField(MktColumn::WinCD, t); });
    r.edWinCD->setMinimumWidth(100);
    auto *completer = new QCompleter(techniques_, r.edWinCD);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    r.edWinCD->setCompleter(completer);
    r.edBiko = new CheckedEdit(h, u"試合の備考（トーナメントの回戦など）"_s,
                               [](QStringView t) { return checkField(MktColumn::Biko, t); });
    r.edBiko->setMinimumWidth(80);
    r.laShown = new QLabel(h);
    r.laShown->setWordWrap(true);
    r.edMin->setText(u"30"_s);
    r.edRounds->setText(u"0"_s);
    r.edFinRound->setText(u"0"_s);
    r.edFinMin->setText(u"0"_s);
    r.edFinSec->setText(u"0"_s);
    r.edRounds->setEnabled(false);
    r.edFinRound->setEnabled(false);

    const QList<QWidget *> order = {r.edWinner, r.edLoser,    r.chDraw,   r.cbKind,   r.cbSystem, r.edMin,
                                    r.edRounds, r.edFinRound, r.edFinMin, r.edFinSec, r.edWinCD,  r.edBiko};
    grid_->addWidget(r.laNo, g, cNo);
    for (int c = 0; c < order.size(); ++c) {
        grid_->addWidget(order[c], g, c + 1);
        enter_->watch(order[c]);
    }
    grid_->addWidget(r.laShown, g + 1, cWinner, 1, cCount - cWinner);
    // Tab (and Enter) go through the row, then on to the next row.
    QWidget *before =
        rows_.empty() ? static_cast<QWidget *>(bbTaikaiNew) : static_cast<QWidget *>(rows_.back()->edBiko);
    // Splices the row into the Tab order after the remark of the row before, or after bbTaikaiNew
    // for the first row, and leads on to bbSave.
    for (QWidget *w : order) {
        QWidget::setTabOrder(before, w);
        before = w;
    }
    QWidget::setTabOrder(before, bbSave);
    for (CheckedEdit *e :
         {r.edWinner, r.edLoser, r.edMin, r.edRounds, r.edFinRound, r.edFinMin, r.edFinSec, r.edWinCD, r.edBiko})
        connect(e, &QLineEdit::textChanged, this, [this] { recheck(); });
    connect(r.chDraw, &QCheckBox::toggled, this, [this] { recheck(); });
    connect(r.cbKind, &QComboBox::currentIndexChanged, this, [this] { recheck(); });
    connect(r.cbSystem, &QComboBox::currentIndexChanged, this, [this, rp] { systemChanged(*rp); });
    // A child made while its parent is on screen stays hidden until shown, and recheck adds rows
    // to an open card.
    for (QWidget *w : order)
        w->show();
    r.laNo->show();
    r.laShown->show();
    rows_.push_back(std::move(row));
    return r;
}

// The same text can be right in one system and wrong in the other, since the checks look at
// cbSystem. The texts themselves have not changed, so the boxes are checked again by hand, and
// then the card.
void TfmMatchE::systemChanged(Row &r)
{
    const bool many = rounds(r);
    r.edRounds->setEnabled(many);
    r.edFinRound->setEnabled(many);
    for (CheckedEdit *e : {r.edMin, r.edRounds, r.edFinRound, r.edFinMin, r.edFinSec})
        e->recheck();
    recheck();
}

void TfmMatchE::DataSet(int m)
{
    if (m < 0) {
        newCard(-1);
        return;
    }
    // The match is read first: one that cannot be read leaves the form as it was.
    const TMatchRec rec = forms().store().MK().snapshot().at<TMatchRec>(m);
    // Holds recheck back until the row is complete; otherwise the fields set below would each
    // check a half-loaded match.
    loading_ = true;
    clearRows();
    match_ = m;
    fillEvents(rec.TaikaiNo);
    cbTaikai->setEnabled(false);
    bbTaikaiNew->setEnabled(false);
    fillTechniques();
    Row &r = addRow();
    loadRow(r, rec);
    loading_ = false;
    setWindowTitle(u"試合の修正（%1 番）"_s.arg(m));
    recheck();
    showInFront(this);
    r.edWinner->setFocus(Qt::OtherFocusReason);
    r.edWinner->selectAll();
}

void TfmMatchE::newCard(int t)
{
    loading_ = true;
    clearRows();
    match_ = -1;
    // With no event given the last one is chosen; if none is stored this is -1, no choice.
    fillEvents(t < 0 ? forms().store().TK().snapshot().count() - 1 : t);
    cbTaikai->setEnabled(true);
    bbTaikaiNew->setEnabled(true);
    addRow();
    loading_ = false;
    setWindowTitle(u"試合の追加"_s);
    recheck();
    showInFront(this);
    rows_.front()->edWinner->setFocus(Qt::OtherFocusReason);
    // The completers share techniques_, so the row made above gets these names too, though they
    // are filled in after the card is shown.
    fillTechniques();
}

void TfmMatchE::fillTechniques()
{
    // The techniques already in the database, for the technique fields.
    QStringList names;
    for (const std::string &n : techniqueNames(forms().store().MK().snapshot()))
        names << codec::toDisplay(n);
    techniques_->setStringList(names);
}

void TfmMatchE::loadRow(Row &r, const TMatchRec &m)
{
    // Kept whole, so that rowRecord can carry over the fields the row does not show.
    r.base = m;
    r.winner = {m.BatlerA, -1};
    r.loser = {m.BatlerB, -1};
    r.edWinner->setText(pickName(r.winner));
    r.edLoser->setText(pickName(r.loser));
    r.chDraw->setChecked(m.Draw);
    // The combo box has kinds 0 to 2; a larger number shows as the last.
    r.cbKind->setCurrentIndex(std::min<int>(m.MatchKind, 2));
    const bool many = m.RoundSys != 0;
    r.cbSystem->setCurrentIndex(many ? 1 : 0);
    r.edMin->setText(QString::number(many ? m.RoundMin : m.MatchMin));
    r.edRounds->setText(QString::number(m.Rounds));
    r.edFinRound->setText(QString::number(m.FinRound));
    r.edFinMin->setText(QString::number(many ? m.FinRoundMin : m.FinMin));
    r.edFinSec->setText(QString::number(many ? m.FinRoundSec : m.FinSec));
    r.edWinCD->setText(codec::toDisplay(m.WinCD.view()));
    r.edBiko->setText(codec::toDisplay(m.Biko.view()));
}

// A pick names either a fighter added here, by index, or a stored record; the added one goes
// first. A record the table does not contain gives an empty text.
QString TfmMatchE::pickName(const Pick &p) const
{
    if (p.added >= 0)
        return codec::toDisplay(newFighters_[static_cast<std::size_t>(p.added)].fighter.NipName.view());
    const RecordImage sk = forms().store().SK().snapshot();
    if (!sk.contains(p.record))
        return {};
    return codec::toDisplay(sk.at<TBatlerRec>(p.record).NipName.view());
}

// The line in the list is the event number; eventCount_ stands for the event added here and -1 for
// none.
int TfmMatchE::eventNumber() const
{
    return cbTaikai->currentIndex();
}

TfmMatchE::Row *TfmMatchE::rowOf(const QWidget *w)
{
    for (const std::unique_ptr<Row> &r : rows_)
        if (w == r->edWinner || w == r->edLoser || w == r->chDraw || w == r->cbKind || w == r->cbSystem || w == r->edMin
            || w == r->edRounds || w == r->edFinRound || w == r->edFinMin || w == r->edFinSec || w == r->edWinCD
            || w == r->edBiko)
            return r.get();
    return nullptr;
}

// e must be a name box of a row: whatever is not the winner's box is taken for the loser's.
TfmMatchE::Pick &TfmMatchE::pickOf(CheckedEdit *e)
{
    Row *r = rowOf(e);
    return e == r->edWinner ? r->winner : r->loser;
}

// Times, kind and system do not count: a fresh row already has values there (30 minutes, zeros,
// the first items) and would otherwise look filled in.
bool TfmMatchE::rowEmpty(const Row &r) const
{
    return r.edWinner->text().isEmpty() && r.edLoser->text().isEmpty() && r.edWinCD->text().isEmpty()
           && r.edBiko->text().isEmpty() && !r.chDraw->isChecked();
}

// Typed text alone is not a fighter: an edit drops the pick, and in a row that is not empty
// recheck keeps saving off until a fighter is picked again.
void TfmMatchE::nameEdited(CheckedEdit *e)
{
    pickOf(e) = {};
    showCandidates(e);
    recheck();
}

// Line i of the list and candidates_[i] must stay in step, as the pick is made by line number.
// Matching fighters added here come first and the stored ones follow; the limit counts both, so 3
// added ones leave room for 197.
void TfmMatchE::showCandidates(CheckedEdit *e)
{
    nameField_ = e;
    candidates_.clear();
    lbCandidates->clear();
    const QString typed = e->text().trimmed();
    if (typed.isEmpty())
        return;
    const FoldedNeedle needle(typed);
    QStringList lines;
    for (std::size_t k = 0; k < newFighters_.size(); ++k) {
        const QString name = codec::toDisplay(newFighters_[k].fighter.NipName.view());
        if (needle.foundIn(fold(name))) {
            candidates_.push_back({-1, static_cast<int>(k)});
            lines << u"%1（新しい選手）"_s.arg(name);
        }
    }
    const std::shared_ptr<const FighterList> list = fighters();
    const RecordImage rk = forms().store().RK().snapshot();
    const RecordImage sk = forms().store().SK().snapshot();
    for (const int entry : list->entries(-1, needle)) {
        if (static_cast<int>(candidates_.size()) >= kCandidates)
            break;
        const auto n = static_cast<int>(list->fighter(entry));
        const TBatlerRec f = sk.at<TBatlerRec>(n);
        const QString tarsa =
            rk.contains(f.TarsaNo) ? codec::toDisplay(rk.at<TTarsaRec>(f.TarsaNo).Name.view()) : QString();
        candidates_.push_back({n, -1});
        lines << (tarsa.isEmpty() ? list->name(entry) : u"%1（%2）"_s.arg(list->name(entry), tarsa));
    }
    lbCandidates->addItems(lines);
    // Enter takes the current line, so the first candidate is selected at once.
    if (!lines.isEmpty())
        lbCandidates->setCurrentRow(0);
}

// p is passed by value because it can come from an element of candidates_, which is cleared here.
void TfmMatchE::pick(CheckedEdit *e, Pick p)
{
    pickOf(e) = p;
    {
        // No textChanged goes out from here, so the box and the card are checked once below, when
        // pick and text agree.
        const QSignalBlocker quiet(e);
        e->setText(pickName(p));
    }
    e->recheck();
    candidates_.clear();
    lbCandidates->clear();
    recheck();
}

// The new fighter goes into newFighters_, not into the store; batch adds it if a row still uses
// it. The pick is its index there: the first one added becomes {-1, 0}. On false neither the box
// nor its pick has been changed.
bool TfmMatchE::addFighterFor(CheckedEdit *e)
{
    FighterEditor editor(forms(), nullptr);
    editor.load(-1);
    editor.setName(e->text().trimmed());
    if (!addOnTheSpot(this, u"選手の追加"_s, editor))
        return false;
    newFighters_.push_back(editor.newFighter());
    pick(e, {-1, static_cast<int>(newFighters_.size()) - 1});
    activateWindow();
    e->setFocus(Qt::OtherFocusReason);
    return true;
}

// Finds the box the new fighter is for: the name box in nameField_, else the row with the focus,
// else the last row. Within a row it is the loser's box if only the winner is picked, otherwise
// the winner's.
void TfmMatchE::bbFighterAddClick()
{
    CheckedEdit *e = nameField_;
    if (!e) {
        Row *r = rowOf(focusWidget());
        if (!r && !rows_.empty())
            r = rows_.back().get();
        if (!r)
            return;
        e = r->winner.picked() && !r->loser.picked() ? r->edLoser : r->edWinner;
    }
    if (addFighterFor(e)) {
        e->setFocus(Qt::OtherFocusReason);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(e, &tab);
    }
}

// Settles the name in a winner's or loser's box: a picked or empty box is left alone, otherwise
// the selected candidate is taken, and without a candidate a fighter is added. The result is true
// only if that adding came to nothing and the name is still open.
bool TfmMatchE::enterIn(QWidget *w)
{
    Row *r = rowOf(w);
    if (!r)
        return false;
    if (w == r->edWinner || w == r->edLoser) {
        auto *e = static_cast<CheckedEdit *>(w);
        if (pickOf(e).picked() || e->text().trimmed().isEmpty())
            return false;
        // The list may still belong to another box, and its current line would then be the wrong
        // fighter.
        if (nameField_ != e)
            showCandidates(e);
        const int i = lbCandidates->currentRow();
        if (i >= 0 && i < static_cast<int>(candidates_.size())) {
            pick(e, candidates_[static_cast<std::size_t>(i)]);
            return false;
        }
        // No fighter of that name: one is added on the spot.
        return !addFighterFor(e);
    }
    return false;
}

bool TfmMatchE::eventFilter(QObject *watched, QEvent *e)
{
    auto *edit = qobject_cast<CheckedEdit *>(watched);
    if (edit && e->type() == QEvent::KeyPress && lbCandidates->count() > 0 && nameField_ == edit) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int step = key == Qt::Key_Down ? 1 : -1;
            lbCandidates->setCurrentRow(std::clamp(lbCandidates->currentRow() + step, 0, lbCandidates->count() - 1));
            return true;
        }
    }
    if (edit && e->type() == QEvent::FocusIn) {
        Row *r = rowOf(edit);
        // Focus returning to the same box, after a switch of windows for instance, keeps the list
        // and its selected line. For a picked name there is nothing to choose, so the list is
        // emptied.
        if (r && (edit == r->edWinner || edit == r->edLoser) && nameField_ != edit) {
            if (pickOf(edit).picked()) {
                nameField_ = edit;
                candidates_.clear();
                lbCandidates->clear();
            } else {
                showCandidates(edit);
            }
        }
    }
    return Form::eventFilter(watched, e);
}

// Starts from base so that fields the row does not show survive a correction. added translates an
// index in newFighters_ into a record number.
TMatchRec TfmMatchE::rowRecord(const Row &r, int t, const std::vector<std::int64_t> &added) const
{
    TMatchRec m = r.base;
    const auto number = [&](const Pick &p) -> std::uint16_t {
        if (p.added >= 0)
            return static_cast<std::uint16_t>(added[static_cast<std::size_t>(p.added)]);
        // An open pick has record -1, which would become 65535 in 16 bits.
        return static_cast<std::uint16_t>(std::max(p.record, 0));
    };
    m.TaikaiNo = static_cast<std::uint16_t>(t);
    m.BatlerA = number(r.winner);
    m.BatlerB = number(r.loser);
    setField(m, MktColumn::Draw, r.chDraw->isChecked() ? u"1" : u"0");
    setField(m, MktColumn::MatchKind, QString::number(r.cbKind->currentIndex()));
    const bool many = rounds(r);
    // A stored non-zero value is kept, so a 2 stays 2; a match newly set to rounds gets 1.
    setField(m, MktColumn::RoundSys, many ? QString::number(r.base.RoundSys != 0 ? r.base.RoundSys : 1) : u"0"_s);
    // Only the time fields of the chosen system are written; those of the other keep what base
    // has.
    setField(m, many ? MktColumn::RoundMin : MktColumn::MatchMin, r.edMin->text());
    setField(m, many ? MktColumn::FinRoundMin : MktColumn::FinMin, r.edFinMin->text());
    setField(m, many ? MktColumn::FinRoundSec : MktColumn::FinSec, r.edFinSec->text());
    if (many) {
        setField(m, MktColumn::Rounds, r.edRounds->text());
        setField(m, MktColumn::FinRound, r.edFinRound->text());
    }
    setField(m, MktColumn::WinCD, r.edWinCD->text());
    setField(m, MktColumn::Biko, r.edBiko->text());
    return m;
}

// Collects what a save would write. Fighters and the event are added before the matches, because a
// match stores their numbers. With two fighters added and only the second in use, added holds -1
// and then that fighter's number.
EntryBatch TfmMatchE::batch() const
{
    EntryBatch b(forms().store());
    // Only the fighters added that a row still names.
    std::vector<bool> used(newFighters_.size(), false);
    for (const std::unique_ptr<Row> &r : rows_)
        for (const Pick *p : {&r->winner, &r->loser})
            if (p->added >= 0 && !rowEmpty(*r))
                used[static_cast<std::size_t>(p->added)] = true;
    std::vector<std::int64_t> added(newFighters_.size(), -1);
    for (std::size_t k = 0; k < newFighters_.size(); ++k)
        if (used[k])
            added[k] = newFighters_[k].addTo(b);
    int t = eventNumber();
    if (newEvent_ && t == eventCount_)
        t = static_cast<int>(b.add(*newEvent_));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row &r = *rows_[i];
        if (rowEmpty(r))
            continue;
        TMatchRec m = rowRecord(r, t, added);
        if (match_ >= 0) {
            b.correct(match_, m);
        } else {
            // i counts empty rows as well, so the number agrees with the one recheck shows: with
            // lastNumber_ 8 the second row gets 10. The field has 8 bits, hence the limit of 255.
            m.MatchNo = static_cast<std::uint8_t>(std::min(lastNumber_ + static_cast<int>(i) + 1, 255));
            b.add(m);
        }
    }
    return b;
}

// Brings the whole card up to date after a change: row numbers, the problems or the preview under
// a row, the problems of the card and the save button. It works in stages: the batch is built and
// judged only when an event is chosen and the fields of the filled rows are right.
void TfmMatchE::recheck()
{
    if (loading_)
        return;
    // An empty row always waits at the end of a new card.
    if (match_ < 0 && (rows_.empty() || !rowEmpty(*rows_.back())))
        addRow();
    bool fieldsRight = true;
    bool any = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row &r = *rows_[i];
        const bool empty = rowEmpty(r);
        const int no = match_ >= 0 ? r.base.MatchNo : lastNumber_ + static_cast<int>(i) + 1;
        r.laNo->setText(QString::number(no));
        for (CheckedEdit *e : {r.edWinner, r.edLoser}) {
            const Pick &p = e == r.edWinner ? r.winner : r.loser;
            std::optional<QString> problem;
            if (!empty && !p.picked())
                problem = e->text().trimmed().isEmpty() ? u"選手を選んでください"_s
                                                        : u"候補から選んでください（いない選手は 選手の追加）"_s;
            e->setFormProblem(problem);
        }
        if (empty) {
            r.laShown->clear();
            continue;
        }
        any = true;
        QStringList wrong;
        for (const CheckedEdit *e :
             {r.edWinner, r.edLoser, r.edMin, r.edRounds, r.edFinRound, r.edFinMin, r.edFinSec, r.edWinCD, r.edBiko})
            if (e->problem())
                wrong << *e->problem();
        if (!wrong.isEmpty()) {
            fieldsRight = false;
            r.laShown->setText(wrong.join(u'\n'));
            setRed(r.laShown);
            continue;
        }
        // The preview needs no real numbers for the event and the added fighters, so zeros are
        // used. The vector still needs its full length, because rowRecord indexes it.
        const TMatchRec m = rowRecord(r, 0, std::vector<std::int64_t>(newFighters_.size(), 0));
        const MatchTimes times = TimeEdit(m, true);
        std::string grid;
        appendShortFinish(grid, m);
        r.laShown->setPalette(QPalette());
        r.laShown->setText(u"%1　試合時間 %2"_s.arg(codec::toDisplay(times.scheduled), codec::toDisplay(grid)));
    }
    QStringList lines;
    if (eventNumber() < 0)
        lines << u"大会を選んでください（新しい大会は 新しい大会）"_s;
    else if (fieldsRight && any)
        lines = problemLines(batch());
    laProblems->setText(lines.join(u'\n'));
    bbSave->setEnabled(any && fieldsRight && lines.isEmpty());
}

void TfmMatchE::recordsChanged()
{
    // Its own save: the card closes when it is through.
    if (saving_)
        return;
    const int t = cbTaikai->currentIndex();
    loading_ = true;
    // The event added here stays the one chosen, after the new count.
    fillEvents(newEvent_ && t == eventCount_ ? std::numeric_limits<int>::max() : t);
    loading_ = false;
    recheck();
}

// The event stays in newEvent_ until the card is saved; adding another one replaces it.
void TfmMatchE::bbTaikaiNewClick()
{
    EventEditor editor(forms(), nullptr);
    editor.load(-1);
    if (!addOnTheSpot(this, u"新しい大会"_s, editor))
        return;
    newEvent_ = editor.record();
    loading_ = true;
    fillEvents(eventCount_);
    loading_ = false;
    lastNumber_ = 0;
    recheck();
}

// recheck decides and the button's state is its answer, so the batch below is built from a card
// that has just been checked.
void TfmMatchE::bbSaveClick()
{
    recheck();
    if (!bbSave->isEnabled())
        return;
    const EntryBatch b = batch();
    const int t = eventNumber();
    // Makes recordsChanged ignore the change this save causes; it would otherwise list the event
    // just stored a second time, as newEvent_.
    saving_ = true;
    bool saved = false;
    try {
        saved = forms().saveEntry(this, b);
    } catch (...) {
        // Left on, it would make recordsChanged ignore later changes while the card stays open.
        saving_ = false;
        throw;
    }
    saving_ = false;
    if (!saved) {
        // Refused: an import may have been run meanwhile.
        recordsChanged();
        return;
    }
    close();
    forms().openEventResults(t);
}

} // namespace movrek::ui
