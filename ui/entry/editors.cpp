// The editors of an event, a fighter and an affiliation, and the dialog that
// adds one on the spot.

#include "ui/entry/editors.h"

#include "ui/entry/fields.h"
#include "ui/kit/guard.h"

#include "core/base/codec.h"
#include "core/store/datastore.h"
#include "core/views/namelists.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

// A new record (n < 0) or record n corrected.
template <class R>
void addOrCorrect(EntryBatch &batch, int n, const R &r)
{
    // The number batch.add() returns is dropped here. Where it is needed, to link a fighter to an
    // affiliation added with it, NewFighter::addTo and FighterEditor::addTo call the batch
    // themselves.
    if (n < 0)
        batch.add(r);
    else
        batch.correct(n, r);
}

// Record text is held as encoded bytes and has to be converted before a widget shows it; the
// load() methods pass their text fields through here.
QString shown(std::string_view sjis)
{
    return codec::toDisplay(sjis);
}

// Binds a column to checkField, which gives the check that a CheckedEdit runs whenever its text
// changes. The column is captured by value, because the lambda lives on in the edit after the
// constructor that made it has returned.
template <class Column>
auto checkOf(Column c)
{
    return [c](QStringView typed) { return checkField(c, typed); };
}

// The typed text into the record's field; a wrong one is left as it was
// (the field says what is wrong, and nothing is saved meanwhile).
template <class R, class Column>
void put(R &r, Column c, const CheckedEdit *e)
{
    setField(r, c, e->text());
}

} // namespace

RecordEditor::RecordEditor(Registry &forms, QWidget *parent) : QWidget(parent), forms_(forms) {}

// Reads the result each field kept from its last recheck and checks nothing anew. A problem set
// with setFormProblem() counts as well, since problem() holds either kind. Without any fields the
// answer is true.
bool RecordEditor::fieldsRight() const
{
    return std::ranges::none_of(fields_, [](const CheckedEdit *e) { return e->problem().has_value(); });
}

// The order of the addField() calls decides this: the first field added gets the focus when a form
// or dialog opens. The callers test for null, which an editor without fields gives.
QWidget *RecordEditor::firstField() const
{
    return fields_.isEmpty() ? nullptr : fields_.first();
}

// Builds one row and appends the edit to fields_, the list behind fieldsRight(), firstField() and
// the Enter handling of TfmRecordE. An input made any other way, such as cbTarsa, is in none of
// these. The widgets are children of the editor, so Qt deletes them with it.
CheckedEdit *RecordEditor::addField(QGridLayout *grid, int row, const QString &label, const QString &hint,
                                    std::function<std::optional<QString>(QStringView)> check)
{
    auto *l = new QLabel(label, this);
    auto *e = new CheckedEdit(this, hint, std::move(check));
    auto *problem = problemLabel(this);
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    grid->addWidget(problem, row, 2);
    // This runs the check at once, so an empty field that must not be empty shows its problem
    // before anything is typed. The connection follows it, so that first check does not send
    // changed() out of a half-built editor.
    e->setProblemLabel(problem);
    connect(e, &CheckedEdit::checked, this, &RecordEditor::changed);
    fields_ << e;
    return e;
}

// ---- affiliation

TarsaEditor::TarsaEditor(Registry &forms, QWidget *parent) : RecordEditor(forms, parent)
{
    auto *grid = new QGridLayout(this);
    grid->setColumnMinimumWidth(1, 220);
    // The column of the problems keeps its 140 pixels while the labels in it are empty, so that a
    // short message has room.
    grid->setColumnMinimumWidth(2, 140);
    edName = addField(grid, 0, u"所属名(&N)"_s, u"所属（道場・団体）の名前"_s, checkOf(RktColumn::Name));
    edName->setObjectName(u"edName"_s);
}

// base_ keeps the whole record, so that record() can give back unchanged whatever no field edits.
// It is filled before the text is set, because setText() can emit changed(), and a listener may
// then call record().
void TarsaEditor::load(int n)
{
    base_ = n < 0 ? TTarsaRec{} : forms().store().RK().snapshot().at<TTarsaRec>(n);
    edName->setText(shown(base_.Name.view()));
}

TTarsaRec TarsaEditor::record() const
{
    TTarsaRec r = base_;
    put(r, RktColumn::Name, edName);
    return r;
}

void TarsaEditor::setName(const QString &name)
{
    edName->setText(name);
}

void TarsaEditor::addTo(EntryBatch &batch, int n) const
{
    addOrCorrect(batch, n, record());
}

// ---- event

EventEditor::EventEditor(Registry &forms, QWidget *parent) : RecordEditor(forms, parent)
{
    auto *grid = new QGridLayout(this);
    grid->setColumnMinimumWidth(1, 220);
    grid->setColumnMinimumWidth(2, 140);
    edYear = addField(grid, 0, u"年(&Y)"_s, u"開催の年（西暦）"_s, checkOf(TktColumn::Year));
    edMonth = addField(grid, 1, u"月(&M)"_s, u"開催の月（1～12、分からなければ 0）"_s, checkOf(TktColumn::Month));
    edDay = addField(grid, 2, u"日(&D)"_s, u"開催の日（1～31、分からなければ 0）"_s, checkOf(TktColumn::Day));
    edKaijo = addField(grid, 3, u"会場(&V)"_s, u"会場の名前"_s, checkOf(TktColumn::Kaijo));
    edName = addField(grid, 4, u"大会名(&N)"_s, u"大会の正式な名前"_s, checkOf(TktColumn::TaikaiName));
    edShortName = addField(grid, 5, u"略称(&R)"_s, u"一覧に出る大会の短い名前"_s, checkOf(TktColumn::ShortName));
    edYear->setObjectName(u"edYear"_s);
    edMonth->setObjectName(u"edMonth"_s);
    edDay->setObjectName(u"edDay"_s);
    edKaijo->setObjectName(u"edKaijo"_s);
    edName->setObjectName(u"edName"_s);
    edShortName->setObjectName(u"edShortName"_s);
}

void EventEditor::load(int n)
{
    if (n < 0) {
        base_ = TTaikaiRec{};
        // Of a new event only the year is filled in, from the system clock; the other fields show
        // what an empty record holds.
        base_.Year = static_cast<std::uint16_t>(QDate::currentDate().year());
    } else {
        base_ = forms().store().TK().snapshot().at<TTaikaiRec>(n);
    }
    // Each setText() that alters a text emits changed(), so a listener may see some fields of the
    // new record beside some of the old one until the last of these lines has run.
    edYear->setText(QString::number(base_.Year));
    edMonth->setText(QString::number(base_.Month));
    edDay->setText(QString::number(base_.Day));
    edKaijo->setText(shown(base_.Kaijo.view()));
    edName->setText(shown(base_.TaikaiName.view()));
    edShortName->setText(shown(base_.ShortName.view()));
}

TTaikaiRec EventEditor::record() const
{
    TTaikaiRec r = base_;
    put(r, TktColumn::Year, edYear);
    put(r, TktColumn::Month, edMonth);
    put(r, TktColumn::Day, edDay);
    put(r, TktColumn::Kaijo, edKaijo);
    put(r, TktColumn::TaikaiName, edName);
    put(r, TktColumn::ShortName, edShortName);
    return r;
}

void EventEditor::addTo(EntryBatch &batch, int n) const
{
    addOrCorrect(batch, n, record());
}

// ---- fighter

std::int64_t NewFighter::addTo(EntryBatch &batch) const
{
    // The method is const, so the number goes into a copy. The affiliation has to be added first,
    // because its number is known only from what batch.add() returns: if that is 57, the fighter
    // is added with TarsaNo 57.
    TBatlerRec f = fighter;
    if (tarsa)
        f.TarsaNo = static_cast<std::uint16_t>(batch.add(*tarsa));
    return batch.add(f);
}

FighterEditor::FighterEditor(Registry &forms, QWidget *parent) : RecordEditor(forms, parent)
{
    auto *grid = new QGridLayout(this);
    grid->setColumnMinimumWidth(1, 220);
    grid->setColumnMinimumWidth(2, 140);
    edNipName = addField(grid, 0, u"氏名(&N)"_s, u"選手の氏名（リングネーム）"_s, checkOf(SktColumn::NipName));
    edIndexName = addField(grid, 1, u"索引名(&I)"_s, u"一覧に出て並べられる名前（読みがななど）"_s,
                           checkOf(SktColumn::IndexName));
    edAlpName = addField(grid, 2, u"英字名(&L)"_s, u"ローマ字の名前"_s, checkOf(SktColumn::AlpName));
    auto *laTarsa = new QLabel(u"所属(&T)"_s, this);
    cbTarsa = new QComboBox(this);
    cbTarsa->setToolTip(u"選手の所属"_s);
    laTarsa->setBuddy(cbTarsa);
    bbTarsaAdd = new QPushButton(u"所属の追加(&A)…"_s, this);
    bbTarsaAdd->setToolTip(u"新しい所属を作って、この選手の所属にします（選手と一緒に保存されます）"_s);
    grid->addWidget(laTarsa, 3, 0);
    grid->addWidget(cbTarsa, 3, 1);
    grid->addWidget(bbTarsaAdd, 3, 2, Qt::AlignLeft);
    edBirthYear =
        addField(grid, 4, u"生年(&Y)"_s, u"生まれた年（西暦、分からなければ 0）"_s, checkOf(SktColumn::BirthYear));
    edBirthMonth =
        addField(grid, 5, u"生月(&M)"_s, u"生まれた月（1～12、分からなければ 0）"_s, checkOf(SktColumn::BirthMonth));
    edBirthDay =
        addField(grid, 6, u"生日(&D)"_s, u"生まれた日（1～31、分からなければ 0）"_s, checkOf(SktColumn::BirthDay));
    edBiko = addField(grid, 7, u"備考(&B)"_s, u"選手の備考（引退などもここに書きます）"_s, checkOf(SktColumn::Biko));
    // Tab goes down the rows of the grid, through the combo and its button. Enter in edAlpName
    // takes the same way, as EnterMovesOn turns it into a Tab.
    QWidget::setTabOrder(edAlpName, cbTarsa);
    QWidget::setTabOrder(cbTarsa, bbTarsaAdd);
    QWidget::setTabOrder(bbTarsaAdd, edBirthYear);
    edNipName->setObjectName(u"edNipName"_s);
    edIndexName->setObjectName(u"edIndexName"_s);
    edAlpName->setObjectName(u"edAlpName"_s);
    cbTarsa->setObjectName(u"cbTarsa"_s);
    bbTarsaAdd->setObjectName(u"bbTarsaAdd"_s);
    edBirthYear->setObjectName(u"edBirthYear"_s);
    edBirthMonth->setObjectName(u"edBirthMonth"_s);
    edBirthDay->setObjectName(u"edBirthDay"_s);
    edBiko->setObjectName(u"edBiko"_s);
    // The combo is no CheckedEdit, so it is connected by hand. fieldsRight() does not look at it
    // either; a missing choice has to come out among the problems of the batch.
    connect(cbTarsa, &QComboBox::currentIndexChanged, this, &RecordEditor::changed);
    connect(bbTarsaAdd, &QPushButton::clicked, this, [this] { guarded(this, [this] { bbTarsaAddClick(); }); });
}

// Fills the combo so that a row's index is the affiliation's record number, which is why the
// leading entry for all fighters is taken off. The affiliation not yet saved goes after them: with
// 40 saved, they have rows 0 to 39, tarsaCount_ is 40 and the new one is row 40. `current` is a
// row, or the largest int for the last row, whatever its index.
void FighterEditor::fillTarsa(int current)
{
    QStringList items = tarsaItems(forms().store().RK().snapshot());
    items.removeFirst(); // "全選手"
    tarsaCount_ = static_cast<int>(items.size());
    if (newTarsa_)
        items << u"%1（新しい所属）"_s.arg(shown(newTarsa_->Name.view()));
    // Clearing and filling would report passing choices to the form. The signals are held back,
    // and each caller emits changed() itself once the list is right.
    const QSignalBlocker quiet(cbTarsa);
    cbTarsa->clear();
    cbTarsa->addItems(items);
    // One that is no more (an undo took it away) is not replaced by another:
    // none is chosen, and the check says so.
    const auto n = static_cast<int>(items.size());
    // With 41 rows, the largest int gives row 40, 12 stays 12, and 45 gives -1. A `current` of -1
    // stays -1.
    cbTarsa->setCurrentIndex(current == std::numeric_limits<int>::max() ? n - 1 : current < n ? current : -1);
}

void FighterEditor::recordsChanged()
{
    // The affiliation added here stays the one chosen, after the new count.
    const int t = cbTarsa->currentIndex();
    // The comparison needs the old tarsaCount_, which fillTarsa() overwrites. Say the new
    // affiliation was row 40 and an import brings the saved ones to 42: keeping 40 would choose a
    // saved one, while the largest int follows the new one to row 42.
    fillTarsa(newTarsa_ && t == tarsaCount_ ? std::numeric_limits<int>::max() : t);
    emit changed();
}

void FighterEditor::load(int n)
{
    base_ = n < 0 ? TBatlerRec{} : forms().store().SK().snapshot().at<TBatlerRec>(n);
    // Goes before fillTarsa(), or an affiliation added for the fighter shown before would be
    // offered for this one.
    newTarsa_.reset();
    fillTarsa(base_.TarsaNo);
    edNipName->setText(shown(base_.NipName.view()));
    edIndexName->setText(shown(base_.IndexName.view()));
    edAlpName->setText(shown(base_.AlpName.view()));
    edBirthYear->setText(QString::number(base_.BirthYear));
    edBirthMonth->setText(QString::number(base_.BirthMonth));
    edBirthDay->setText(QString::number(base_.BirthDay));
    edBiko->setText(shown(base_.Biko.view()));
    // fillTarsa() is silent, and setText() with an equal text emits nothing, so a record that
    // differs only in its affiliation would otherwise go unnoticed.
    emit changed();
}

void FighterEditor::setName(const QString &name)
{
    edNipName->setText(name);
}

// The affiliation added on the spot goes along only while it is the one chosen. If another is
// picked, it stays in the list but is not saved.
NewFighter FighterEditor::newFighter() const
{
    NewFighter f{base_, std::nullopt};
    TBatlerRec &r = f.fighter;
    put(r, SktColumn::NipName, edNipName);
    put(r, SktColumn::IndexName, edIndexName);
    put(r, SktColumn::AlpName, edAlpName);
    put(r, SktColumn::BirthYear, edBirthYear);
    put(r, SktColumn::BirthMonth, edBirthMonth);
    put(r, SktColumn::BirthDay, edBirthDay);
    put(r, SktColumn::Biko, edBiko);
    const int t = cbTarsa->currentIndex();
    // For the new affiliation TarsaNo keeps the value of base_ until addTo() puts in the number
    // from the batch. No choice (-1) becomes 65535, the largest value of 16 bits, and not 0, which
    // is the number of the first affiliation.
    if (newTarsa_ && t == tarsaCount_)
        f.tarsa = newTarsa_;
    else
        r.TarsaNo = t < 0 ? std::numeric_limits<std::uint16_t>::max() : static_cast<std::uint16_t>(t);
    return f;
}

void FighterEditor::addTo(EntryBatch &batch, int n) const
{
    const NewFighter f = newFighter();
    if (n < 0) {
        f.addTo(batch);
        return;
    }
    // A corrected fighter can bring a new affiliation too. Both go into the one batch, the
    // affiliation first, as the correction needs its number.
    TBatlerRec r = f.fighter;
    if (f.tarsa)
        r.TarsaNo = static_cast<std::uint16_t>(batch.add(*f.tarsa));
    batch.correct(n, r);
}

void FighterEditor::bbTarsaAddClick()
{
    TarsaEditor editor(forms(), nullptr);
    editor.load(-1);
    if (!addOnTheSpot(this, u"所属の追加"_s, editor))
        return;
    // Only one new affiliation is kept at a time, so a second one added replaces the first. After
    // キャンセル the earlier one and the choice stay as they were.
    newTarsa_ = editor.record();
    // tarsaCount_ is the row just after the saved ones, where fillTarsa() puts newTarsa_.
    fillTarsa(tarsaCount_);
    emit changed();
}

// ---- on the spot

bool addOnTheSpot(QWidget *parent, const QString &title, RecordEditor &e)
{
    RecordEditor *editor = &e;
    QDialog d(parent);
    d.setObjectName(u"addOnTheSpot"_s);
    d.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&d);
    editor->setParent(&d);
    layout->addWidget(editor);
    auto *buttons = new QDialogButtonBox(&d);
    QPushButton *ok = buttons->addButton(u"追加(&O)"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"キャンセル"_s, QDialogButtonBox::RejectRole);
    ok->setObjectName(u"bbAdd"_s);
    ok->setDefault(true);
    layout->addWidget(buttons);
    auto update = [editor, ok] { ok->setEnabled(editor->fieldsRight()); };
    QObject::connect(editor, &RecordEditor::changed, &d, update);
    // The fields are asked once more here, so that the dialog ends as accepted only with every
    // field right, and not merely because the button was enabled.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&d, editor] {
        if (editor->fieldsRight())
            d.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // The editor was loaded before it was connected here, so the button's first state has to be
    // set by hand.
    update();
    if (QWidget *f = editor->firstField())
        f->setFocus();
    const bool added = d.exec() == QDialog::Accepted;
    // The editor is the caller's: it outlives the dialog.
    layout->removeWidget(editor);
    // Must happen before `d` goes out of scope: a QWidget deletes its children, and the editor can
    // be a local variable of the caller, as in bbTarsaAddClick().
    editor->setParent(nullptr);
    return added;
}

// TfmRecordE::updateSave() takes an empty list as leave to enable 保存.
QStringList problemLines(const EntryBatch &batch)
{
    QStringList lines;
    for (const EntryProblem &p : batch.problems())
        lines << describe(p);
    return lines;
}

} // namespace movrek::ui
