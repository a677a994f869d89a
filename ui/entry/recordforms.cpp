// The one-record forms of the 編集 menu.

#include "ui/entry/recordforms.h"

#include "ui/entry/fields.h"
#include "ui/kit/buttons.h"
#include "ui/kit/glyphs.h"

#include "core/store/datastore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

TfmRecordE::TfmRecordE(Registry &forms, const QString &name, RecordEditor *editor)
    : Form(forms), editor_(editor), name_(name)
{
    setWindowFlags(Qt::Window);
    // The editor comes without a parent; from here on Qt deletes it together with the window.
    editor_->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(editor_);
    const EntryFoot foot = addEntryFoot(this, layout, u"入力した内容をテキストファイルに書き込みます"_s);
    laProblems = foot.laProblems;
    bbSave = foot.bbSave;
    bbClose = foot.bbClose;
    // Only the checked edits are watched, so the combo and the buttons keep their own use of
    // Enter.
    auto *enter = new EnterMovesOn(this);
    for (CheckedEdit *e : editor_->fields())
        enter->watch(e);
    connect(editor_, &RecordEditor::changed, this, [this] { updateSave(); });
    onClick(bbSave, this, [this] { bbSaveClick(); });
    // The name has to be set before restorePlace(), which is given it: for TaikaiE it is
    // fmTaikaiE.
    setObjectName(u"fm"_s + name_);
    restorePlace(objectName(), true, {.left = 120, .top = 160, .width = 640, .height = 340});
}

TfmRecordE::~TfmRecordE()
{
    // Guarded, because an exception that left a destructor would end the program.
    guarded(nullptr, [this] { savePlace(); });
}

QString TfmRecordE::title(bool correcting) const
{
    const QString what = name_ == u"TaikaiE" ? u"大会"_s : name_ == u"BatlerE" ? u"選手"_s : u"所属"_s;
    return what + (correcting ? u"の修正"_s : u"の追加"_s);
}

void TfmRecordE::DataSet(int n)
{
    // The record is read first: one that cannot be read leaves the form as it was.
    editor_->load(n);
    // While load() runs, changed() can already call updateSave() with the old number. The call
    // below, made after record_ is set, gives the state that counts.
    record_ = n;
    setWindowTitle(n < 0 ? title(false) : u"%1（%2 番）"_s.arg(title(true)).arg(n));
    updateSave();
    showInFront(this);
    if (QWidget *f = editor_->firstField()) {
        f->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(f))
            e->selectAll();
    }
}

void TfmRecordE::recordsChanged()
{
    editor_->recordsChanged();
    updateSave();
}

// Works in two steps. While a field is wrong, its own label says so and the foot stays empty. Once
// all are right, a trial batch is filled as for saving, asked for its problems and thrown away.
void TfmRecordE::updateSave()
{
    if (!editor_->fieldsRight()) {
        laProblems->clear();
        bbSave->setEnabled(false);
        return;
    }
    EntryBatch batch(forms().store());
    editor_->addTo(batch, record_);
    const QStringList lines = problemLines(batch);
    laProblems->setText(lines.join(u'\n'));
    bbSave->setEnabled(lines.isEmpty());
}

void TfmRecordE::bbSaveClick()
{
    // Checked anew before saving, and the batch is built afresh from the fields. If saveEntry()
    // returns false, the window stays open with what was typed.
    updateSave();
    if (!bbSave->isEnabled())
        return;
    EntryBatch batch(forms().store());
    editor_->addTo(batch, record_);
    if (forms().saveEntry(this, batch))
        close();
}

TfmTaikaiE::TfmTaikaiE(Registry &forms) : TfmRecordE(forms, u"TaikaiE"_s, new EventEditor(forms, nullptr)) {}

EventEditor &TfmTaikaiE::fields() const
{
    // The cast holds because the constructor above is what hands this form its editor, and it
    // makes an EventEditor; the two must be changed together. The same goes for the two forms
    // below.
    return static_cast<EventEditor &>(*editor());
}

TfmBatlerE::TfmBatlerE(Registry &forms) : TfmRecordE(forms, u"BatlerE"_s, new FighterEditor(forms, nullptr)) {}

FighterEditor &TfmBatlerE::fields() const
{
    return static_cast<FighterEditor &>(*editor());
}

TfmTarsaE::TfmTarsaE(Registry &forms) : TfmRecordE(forms, u"TarsaE"_s, new TarsaEditor(forms, nullptr)) {}

TarsaEditor &TfmTarsaE::fields() const
{
    return static_cast<TarsaEditor &>(*editor());
}

} // namespace movrek::ui
