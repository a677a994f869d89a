/*
 * Builds the settings dialog in code and carries the user's choices between its controls and the
 * settings file. The constructor lays out three tab pages with provisional values, FormActivate
 * replaces those from the file, and BitBtn1Click gathers them again and writes them. Between the
 * two, the controls themselves are the only working copy: a chosen font lives in its name and size
 * labels, and chooseInto, unstorableFont and BitBtn1Click all read it from there. storedL_ and
 * storedG_ remember the names as loaded, so that a name the file held in unreadable bytes is
 * refused for as long as it is left unchanged.
 */
#include "ui/settings/envdialog.h"

#include "core/base/codec.h"
#include "core/settings/usersettings.h"
#include "ui/kit/buttons.h"
#include "ui/kit/centre.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

QLabel *label(QWidget *parent, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QFrame *bevel(QWidget *parent, QRect r)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(r);
    // Puts the frame beneath its siblings, so the labels and check boxes inside its rectangle stay
    // visible and clickable whatever the order of creation.
    f->lower();
    return f;
}

QCheckBox *check(QWidget *parent, const QString &text, int x, int y)
{
    auto *c = new QCheckBox(text, parent);
    c->move(x, y);
    c->adjustSize();
    return c;
}

// The face the settings name is drawn with: the stored Windows names
// ("ＭＳ Ｐゴシック") stand for an installed Japanese font, and a name that is
// not installed for the font the system puts in its place.
QString shownFamily(const QString &stored)
{
    return QFontInfo(QFont(stored)).family();
}

} // namespace

TfmEnv::TfmEnv(Registry &forms, QWidget *parent) : FormOf<QDialog>(forms, parent)
{
    setObjectName(u"fmEnv"_s);
    setWindowTitle(u"環境設定"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, 15));
    // All positions are absolute, so the size is fixed. The tab control ends at 8 + 225 = 233,
    // exactly where the 33-pixel button panel begins (266 - 33).
    setFixedSize(392, 266);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(8, 8, 377, 225);

    // The page starts without a parent; addTab hands it to the tab control, which then owns it and
    // everything on it.
    auto *TabSheet1 = new QWidget;
    label(TabSheet1, u"一覧画面フォント"_s, 8, 16);
    bevel(TabSheet1, {8, 32, 281, 33});
    laGFontName = label(TabSheet1, DefaultFontName.toString(), 24, 40);
    laGFontSize = label(TabSheet1, u"10"_s, 200, 40);
    label(TabSheet1, u"ポイント"_s, 224, 40);
    BitBtn3 = bitmapButton(TabSheet1, std::nullopt, u"設定"_s, u"一覧画面のフォントを選びます"_s, {304, 40, 59, 25});
    label(TabSheet1, u"観戦記画面フォント"_s, 8, 88);
    bevel(TabSheet1, {8, 104, 281, 33});
    laLFontName = label(TabSheet1, DefaultFontName.toString(), 24, 112);
    laLFontSize = label(TabSheet1, u"10"_s, 200, 112);
    label(TabSheet1, u"ポイント"_s, 224, 112);
    BitBtn4 = bitmapButton(TabSheet1, std::nullopt, u"設定"_s, u"観戦記画面のフォントを選びます"_s, {304, 112, 59, 25});
    // Names of any length are put here later. From x = 24 a width of 170 ends at 194, short of the
    // size label at 200, so a long name is cut off instead of running into the size.
    for (QLabel *l : {laGFontName, laLFontName})
        l->setFixedWidth(170);
    PageControl1->addTab(TabSheet1, u"フォント"_s);

    auto *TabSheet2 = new QWidget;
    label(TabSheet2, u"表示項目"_s, 8, 0);
    label(TabSheet2, u"全試合検索"_s, 8, 24);
    bevel(TabSheet2, {0, 40, 361, 33});
    ceZTaikai = check(TabSheet2, u"大会名"_s, 16, 48);
    ceZTime = check(TabSheet2, u"試合時間"_s, 104, 48);
    ceZWinCD = check(TabSheet2, u"決め技"_s, 208, 48);
    label(TabSheet2, u"選手検索"_s, 8, 80);
    bevel(TabSheet2, {0, 96, 361, 33});
    ceBTaikai = check(TabSheet2, u"大会名"_s, 16, 104);
    ceBTime = check(TabSheet2, u"試合時間"_s, 104, 104);
    ceBWinCD = check(TabSheet2, u"決め技"_s, 208, 104);
    // This row has no event name box, which leaves 3 + 3 + 2 = 8 switches; its two boxes keep the
    // x positions of the columns above.
    label(TabSheet2, u"大会検索"_s, 8, 136);
    bevel(TabSheet2, {0, 152, 361, 33});
    ceTTime = check(TabSheet2, u"試合時間"_s, 104, 160);
    ceTWinCD = check(TabSheet2, u"決め技"_s, 208, 160);
    ceZTaikai->setChecked(true);
    ceBTaikai->setChecked(true);
    PageControl1->addTab(TabSheet2, u"グリッド画面"_s);

    auto *TabSheet3 = new QWidget;
    rgIndex = new QGroupBox(u"選手名検索画面の表示順序"_s, TabSheet3);
    rgIndex->setGeometry(48, 24, 249, 137);
    rgIndex0 = new QRadioButton(u"氏名　　　（フルネーム）"_s, rgIndex);
    rgIndex1 = new QRadioButton(u"通称　　　（索引用）"_s, rgIndex);
    rgIndex0->setGeometry(12, 36, 228, 24);
    rgIndex1->setGeometry(12, 86, 228, 24);
    // The ids given here are the values rgIndexItem returns and OK stores as the name order, so
    // they must not be renumbered.
    group_ = new QButtonGroup(this);
    group_->addButton(rgIndex0, 0);
    group_->addButton(rgIndex1, 1);
    rgIndex0->setChecked(true);
    PageControl1->addTab(TabSheet3, u"選手名表示順"_s);
    PageControl1->setCurrentIndex(2);

    auto *Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 266 - 33, 392, 33);
    // Neither is the default button: Enter runs only the one that has the focus.
    BitBtn1 = bitmapButton(Panel1, Glyph::Ok, u"&OK"_s, u"設定を保存して閉じます"_s, {32, 4, 97, 25});
    BitBtn2 = bitmapButton(Panel1, Glyph::Cancel, u"ｷｬﾝｾﾙ(&C)"_s, u"何も保存せずに閉じます"_s, {264, 4, 91, 25});

    // The pages took the dialog's font when they were added: size the texts now.
    for (QLabel *l : PageControl1->findChildren<QLabel *>())
        if (l != laGFontName && l != laLFontName)
            l->adjustSize();
    for (QCheckBox *c : PageControl1->findChildren<QCheckBox *>())
        c->adjustSize();
    // The sizes are right-aligned so that one and two digits end at the same place: 200 - 2 + 22 =
    // 220, just before the unit at 224.
    for (QLabel *l : {laGFontSize, laLFontSize}) {
        l->setFixedWidth(22);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->move(l->x() - 2, l->y());
    }

    onClick(BitBtn3, this, [this] { BitBtn3Click(); });
    onClick(BitBtn4, this, [this] { BitBtn4Click(); });
    onClick(BitBtn1, this, [this] { BitBtn1Click(); });
    onClick(BitBtn2, this, [this] { BitBtn2Click(); });

    // The font is overwritten only on OK; after a cancel the caller's font is as it was.
    chooseFont = [](QFont &font, QWidget *owner) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, owner, u"フォント"_s, QFontDialog::ScalableFonts);
        if (ok)
            font = chosen;
        return ok;
    };
}

void TfmEnv::showEvent(QShowEvent *e)
{
    // Centred on the screen each time it is shown, frame included.
    centreOnScreen(this);
    FormOf<QDialog>::showEvent(e);
}

int TfmEnv::rgIndexItem() const
{
    return group_->checkedId();
}

// Item 0 selects the first button, a greater one the second, and a negative one neither.
void TfmEnv::setRgIndexItem(int item)
{
    if (item < 0) {
        // No item selected: the group must let go of its checked button.
        group_->setExclusive(false);
        rgIndex0->setChecked(false);
        rgIndex1->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    (item == 0 ? rgIndex0 : rgIndex1)->setChecked(true);
}

void TfmEnv::FormActivate()
{
    const StoredSettings st = readStoredSettings(IniFile(forms().paths().settingsPath));
    // The text to remember is taken back from the label, because unstorableFont later compares it
    // with the label to see whether the user has changed the name. A replacement character in it
    // marks bytes that could not be decoded.
    const auto showName = [](const std::string &bytes, QLabel *label, StoredName &stored) {
        label->setText(codec::toDisplay(bytes));
        stored = {label->text(), label->text().contains(QChar::ReplacementCharacter)};
    };
    showName(st.reviewFontName, laLFontName, storedL_);
    laLFontSize->setText(QString::number(st.reviewFontSize));
    showName(st.listFontName, laGFontName, storedG_);
    laGFontSize->setText(QString::number(st.listFontSize));
    for (std::size_t i = 0; i < st.switches.size(); ++i)
        switches()[i]->setChecked(st.switches[i]);
    // A stored order above 1 shows as the second item: 7 becomes 1, and OK then writes 1 unless
    // the user picks the other.
    setRgIndexItem(st.nameOrder > 1 ? 1 : st.nameOrder);
}

// FormActivate and BitBtn1Click both go through this array by index, so a changed order here would
// load and save the switches under the wrong settings.
std::array<QCheckBox *, 8> TfmEnv::switches() const
{
    // In the order of StoredSettings::switches.
    return {ceZTaikai, ceZTime, ceZWinCD, ceBTaikai, ceBTime, ceBWinCD, ceTTime, ceTWinCD};
}

void TfmEnv::chooseInto(QLabel *name, QLabel *size)
{
    // The dialog opens on the font the name is drawn with, so that OK there
    // without a change keeps the name as it is stored.
    const QString stored = name->text();
    const QString shown = shownFamily(stored);
    QFont font(shown);
    // Text that is not a number converts to 0, and Qt accepts only point sizes above zero, hence
    // the minimum of 1.
    font.setPointSize(std::max(1, size->text().toInt()));
    if (!chooseFont(font, this))
        return;
    // If the stored name is drawn with a substitute and the dialog returns that same substitute,
    // the stored name stays; only a different family replaces it.
    name->setText(font.family() == shown ? stored : font.family());
    size->setText(QString::number(font.pointSize()));
}

// Checks the review font first and stops at the first problem, so when both names are bad the
// second is reported at the next OK.
TfmEnv::FontProblem TfmEnv::unstorableFont() const
{
    struct Font {
        const QLabel *name;
        const StoredName &stored;
        QString what;
        QPushButton *choose;
    };
    for (const Font &f : {Font{laLFontName, storedL_, u"観戦記画面フォント"_s, BitBtn4},
                          Font{laGFontName, storedG_, u"一覧画面フォント"_s, BitBtn3}}) {
        const QString name = f.name->text();
        // Tested before the conversion, so that the message blames the bytes in the file and not a
        // character of the name. Once another font is chosen the texts differ and the flag no
        // longer counts.
        if (name == f.stored.text && f.stored.unreadable)
            return {u"設定ファイルにある%1の名前「%2」には Shift-JIS として読めないバイトがあるため、"
                    u"このままでは書き込めません。別のフォントを選んでください。"_s.arg(f.what, name),
                    f.choose};
        codec::Unmappable bad;
        if (!codec::fromDisplay(name, &bad))
            return {u"%1「%2」は、名前の文字%3を Shift-JIS で表せないため、設定ファイルに書き込めません。"
                    u"別のフォントを選んでください。"_s.arg(f.what, name, codec::describe(bad.codePoint)),
                    f.choose};
    }
    // The null button is what tells the caller that both names can be written.
    return {};
}

void TfmEnv::BitBtn3Click()
{
    chooseInto(laGFontName, laGFontSize);
}

void TfmEnv::BitBtn4Click()
{
    chooseInto(laLFontName, laLFontSize);
}

void TfmEnv::BitBtn1Click()
{
    // A font name the settings file cannot hold is said first, and nothing is
    // written: the user picks another font and presses OK again.
    if (const FontProblem problem = unstorableFont(); problem.choose) {
        // Both font buttons are on the first page, which must be in front for the focus set below
        // to be seen.
        PageControl1->setCurrentIndex(0);
        msg::error(this, problem.text);
        problem.choose->setFocus();
        return;
    }
    StoredSettings st;
    // unstorableFont has already converted both names successfully, so the empty fallback is not
    // expected to be used.
    st.reviewFontName = codec::fromDisplay(laLFontName->text()).value_or(std::string());
    st.reviewFontSize = laLFontSize->text().toInt();
    st.listFontName = codec::fromDisplay(laGFontName->text()).value_or(std::string());
    st.listFontSize = laGFontSize->text().toInt();
    for (std::size_t i = 0; i < st.switches.size(); ++i)
        st.switches[i] = switches()[i]->isChecked();
    st.nameOrder = rgIndexItem();
    IniFile ini(forms().paths().settingsPath);
    // Two names, two sizes, eight switches and the order make up the thirteen settings. The dialog
    // closes only after the write has returned.
    writeStoredSettings(ini, st);
    accept();
}

void TfmEnv::BitBtn2Click()
{
    // Font choices so far have changed only the labels, and FormActivate fills those from the file
    // again at the next opening.
    reject();
}

} // namespace movrek::ui
