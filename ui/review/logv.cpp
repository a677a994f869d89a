#include "ui/review/logv.h"

#include "core/base/codec.h"
#include "core/review/caption.h"
#include "core/review/notes.h"
#include "ui/kit/buttons.h"
#include "ui/kit/fonts.h"
#include "ui/kit/keys.h"
#include "ui/kit/messages.h"
#include "ui/kit/panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
constexpr int kPanelHeight = 33;

// The note a question names: its file name and its first line that is not
// blank, cut to a line of the box.
QString noteLabel(const QString &name, const QString &text)
{
    constexpr qsizetype kLongest = 30;
    QString first;
    for (const QString &line : text.split(u'\n')) {
        first = line.trimmed();
        if (!first.isEmpty())
            break;
    }
    if (first.isEmpty())
        return name + u"（空の観戦記）"_s;
    if (first.size() > kLongest) {
        qsizetype cut = kLongest - 1;
        if (first[cut - 1].isHighSurrogate())
            --cut;
        first = first.left(cut) + u'…';
    }
    return name + u"「"_s + first + u"」"_s;
}
} // namespace

TfmLogV::TfmLogV(Registry &forms) : Form(forms)
{
    setObjectName(u"fmLogV"_s);
    setWindowTitle(u"大会観戦記ログ"_s);
    // Resizable, with the system menu (and its close box) only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, 15));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    resize(505, 411);

    mmData = new QPlainTextEdit(this);
    mmData->setObjectName(u"mmData"_s);
    mmData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Japanese is typed into the memo: the input method stays on there.
    mmData->setAttribute(Qt::WA_InputMethodEnabled, true);

    // The bottom panel: the buttons from the left at their designed places,
    // the shown note's name on the right. With a larger review font the panel
    // and its buttons grow, and the name keeps to the room the buttons leave.
    pnTop = new CaptionPanel(this, kPanelHeight, {8, 4, 8, 4});
    pnTop->setObjectName(u"pnTop"_s);
    bbNew = bitmapButton(pnTop, Glyph::New, u"新規(&N)"_s, u"観戦記の新規作成"_s);
    bbDelete = bitmapButton(pnTop, Glyph::Delete, u"削除(&D)"_s, u"今表示している観戦記を削除"_s);
    sbBack = speedButton(pnTop, Glyph::Back, QString(), u"前の観戦記"_s);
    sbNext = speedButton(pnTop, Glyph::Next, QString(), u"次の観戦記"_s);
    bbClose = bitmapButton(pnTop, Glyph::Close, u"閉じる(&C)"_s,
                           withKey(u"観戦記ログを閉じます"_s, QKeySequence(Qt::CTRL | Qt::Key_W)));
    // Paging keeps the keyboard in the memo: one can read on as one writes.
    setButtonKey(sbBack, QKeySequence(Qt::ALT | Qt::Key_Left));
    setButtonKey(sbNext, QKeySequence(Qt::ALT | Qt::Key_Right));
    pnTop->addControl(bbNew, 0, {89, 25});
    pnTop->addControl(bbDelete, 7, {89, 25});
    pnTop->addControl(sbBack, 15, {20, 25});
    pnTop->addControl(sbNext, 0, {20, 25});
    pnTop->addControl(bbClose, 16, {97, 25});
    bbNew->setObjectName(u"bbNew"_s);
    bbDelete->setObjectName(u"bbDelete"_s);
    sbBack->setObjectName(u"sbBack"_s);
    sbNext->setObjectName(u"sbNext"_s);
    bbClose->setObjectName(u"bbClose"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mmData, 1);
    layout->addWidget(pnTop);

    QWidget::setTabOrder(mmData, bbNew);
    QWidget::setTabOrder(bbNew, bbDelete);
    QWidget::setTabOrder(bbDelete, sbBack);
    QWidget::setTabOrder(sbBack, sbNext);
    QWidget::setTabOrder(sbNext, bbClose);
    // Tab types a tab in the memo; Ctrl+Tab leaves it for the buttons.
    mmData->installEventFilter(this);

    onClick(bbNew, this, [this] { bbNewClick(); });
    onClick(bbDelete, this, [this] { bbDeleteClick(); });
    onClick(sbBack, this, [this] { sbBackClick(); });
    onClick(sbNext, this, [this] { sbNextClick(); });
    onClick(bbClose, this, [this] { bbCloseClick(); });

    showNoNote();
    restorePlace(u"fmTaikaiR", true, {108, 38, 505, 411});
}

TfmLogV::~TfmLogV()
{
    guarded(nullptr, [this] { savePlace(); });
}

void TfmLogV::DataSet(int n, const QString &kind)
{
    // Only the first letter counts: "T" an event's notes, anything else a match's.
    const NoteKind k = noteKindOf(kind.isEmpty() ? QChar(u'M') : kind.front());
    // The note shown so far keeps its edit: written now, or (when it cannot
    // be) the window stays as it is.
    savePendingEdit();
    // What can fail comes first, so that a failure leaves the window as it was:
    // the caption's records, the folder, the list.
    const QString caption = captionText(n, k);
    const QString folder = noteFolder(forms().paths().dataFolder, n);
    requireInsideDataFolder(forms().paths().dataFolder, folder);
    // The folder is made with the first note, not by looking.
    QStringList list = listNotes(folder, k, n);

    record_ = n;
    kind_ = k;
    folder_ = folder;
    fb01_ = std::move(list);
    writable_ = notesWritable(folder_);
    setWindowTitle(caption);
    showNoNote();
    if (!fb01_.isEmpty())
        MemoSet(0);
    movrek::ui::showInFront(this);
}

void TfmLogV::MemoSet(int i)
{
    if (i < 0 || i >= fb01_.size())
        return;
    // Read first: a note that cannot be read leaves the window as it was.
    const QString caption = captionText(record_, kind_);
    requireInsideDataFolder(forms().paths().dataFolder, notePath(i));
    const QString text = loadNote(notePath(i));

    setWindowTitle(caption);
    mmData->setEnabled(true);
    mmData->setPlainText(text);
    index_ = i;
    pnTop->setText(fb01_[i]);
    mmData->document()->setModified(false);
    setEditable(writable_ && QFileInfo(notePath(i)).isWritable());
    bbDelete->setEnabled(writable_);
    sbBack->setEnabled(i > 0);
    sbNext->setEnabled(i < fb01_.size() - 1);
}

void TfmLogV::CapSet(int n, NoteKind kind)
{
    setWindowTitle(captionText(n, kind));
}

QString TfmLogV::captionText(int n, NoteKind kind) const
{
    DataStore &store = forms().store();
    return codec::toDisplay(noteCaption(kind, n, store.TK().snapshot(), store.MK().snapshot(), store.SK().snapshot()));
}

QString TfmLogV::notePath(int i) const
{
    return QDir(folder_).filePath(fb01_[i]);
}

void TfmLogV::savePendingEdit()
{
    if (index_ < 0 || !mmData->document()->isModified())
        return;
    // A failure (NoteError) stops the command; the edit stays in the memo,
    // still marked as changed.
    requireInsideDataFolder(forms().paths().dataFolder, notePath(index_));
    saveNote(notePath(index_), mmData->toPlainText());
    mmData->document()->setModified(false);
}

void TfmLogV::showNoNote()
{
    index_ = -1;
    mmData->clear();
    mmData->document()->setModified(false);
    mmData->setEnabled(false);
    setEditable(true);
    pnTop->clear();
    sbBack->setEnabled(false);
    sbNext->setEnabled(false);
    bbDelete->setEnabled(false);
    bbNew->setEnabled(writable_);
    bbNew->setToolTip(writable_ ? u"観戦記の新規作成"_s
                                : u"観戦記の新規作成（このフォルダには書き込めないので、作れません）"_s);
}

void TfmLogV::setEditable(bool on)
{
    // A note that cannot be saved is only read: an edit would be kept from
    // every page, new note and close.
    mmData->setReadOnly(!on);
    mmData->setToolTip(on ? QString()
                       : !writable_
                           ? u"観戦記のフォルダに書き込めないので、読むだけです（変更・新規作成・削除はできません）"_s
                           : u"このファイルは読み取り専用なので、読むだけです"_s);
}

void TfmLogV::sbBackClick()
{
    if (index_ <= 0)
        return;
    savePendingEdit();
    MemoSet(index_ - 1);
}

void TfmLogV::sbNextClick()
{
    if (index_ < 0 || index_ >= fb01_.size() - 1)
        return;
    savePendingEdit();
    MemoSet(index_ + 1);
}

void TfmLogV::bbNewClick()
{
    if (record_ < 0)
        return;
    savePendingEdit();
    // Two digits of the note: a 101st note of the record is refused.
    const QString name = newNoteName(kind_, record_, fb01_);
    requireInsideDataFolder(forms().paths().dataFolder, folder_);
    ensureNoteFolder(folder_);
    createNote(QDir(folder_).filePath(name));

    mmData->setEnabled(true);
    mmData->clear();
    mmData->document()->setModified(false);
    setEditable(true);
    pnTop->setText(name);
    fb01_ = listNotes(folder_, kind_, record_);
    index_ = static_cast<int>(fb01_.indexOf(name));
    if (index_ < 0) // not listed after all (gone already): the end of the list
        index_ = static_cast<int>(fb01_.size()) - 1;
    sbBack->setEnabled(index_ > 0);
    sbNext->setEnabled(false);
    bbDelete->setEnabled(index_ >= 0);
    mmData->setFocus();
}

void TfmLogV::bbDeleteClick()
{
    if (index_ < 0)
        return;
    // The question names the note; Yes costs the note, so Enter says No.
    if (!msg::confirm(this, u"この観戦記を削除しますか？\n\n"_s + noteLabel(fb01_[index_], mmData->toPlainText()),
                      false))
        return;
    // A note that is already gone or may not be deleted is not reported: the
    // list read again shows what is there. Its pending edit is dropped.
    QFile::remove(notePath(index_));
    fb01_ = listNotes(folder_, kind_, record_);
    showNoNote();
    if (!fb01_.isEmpty())
        MemoSet(0);
}

void TfmLogV::bbCloseClick()
{
    savePendingEdit();
    close();
}

void TfmLogV::FormActivate()
{
    const UserSettings &s = forms().settings();
    setFont(pointFont(s.reviewFontName(), s.ReviewFontSize, this));
}

void TfmLogV::FormClose()
{
    savePendingEdit();
}

bool TfmLogV::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == mmData && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (tab && (k->modifiers() & Qt::ControlModifier)) {
            focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return Form::eventFilter(watched, e);
}

void TfmLogV::closeEvent(QCloseEvent *e)
{
    if (guarded(this, [this] { FormClose(); }))
        e->accept();
    else
        e->ignore();
}

} // namespace movrek::ui
