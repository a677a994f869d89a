/*
 * Shows an HTML help document beside a list of its headings and keeps the two in step. The
 * document is read when a topic or the topic list is first asked for, not on construction. Reading
 * it fills the list and anchors_ in the same order, so a list row is also the index of its anchor.
 * Choosing a row scrolls the text, and showTopic goes the other way, from an anchor to its row.
 */
#include "ui/app/helpwindow.h"

#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"
#include "ui/kit/keys.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
// The designed width of the topic list.
constexpr int kListWidth = 180;
} // namespace

HelpWindow::HelpWindow(Registry &forms, QWidget *owner) : Form(forms, owner)
{
    // A widget with a parent would otherwise be drawn inside it; the flag makes it a window even
    // when it has an owner.
    setWindowFlag(Qt::Window);
    setWindowTitle(u"Movrek ヘルプ"_s);
    setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, 15));
    auto *split = new QSplitter(this);
    list_ = new QListWidget(split);
    list_->setToolTip(u"トピックを選ぶと、その説明を表示します"_s);
    // A topic wider than the list ends in "…" and shows whole as its tooltip.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    tipCutItems(list_);
    browser_ = new QTextBrowser(split);
    browser_->setOpenExternalLinks(false);
    split->setStretchFactor(1, 1);
    split->setSizes({kListWidth, 520});
    split_ = split;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);
    // Row -1, which showTopics sets to clear the choice, fails the range check and leaves the text
    // where it is.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < anchors_.size())
            browser_->scrollToAnchor(anchors_[row]);
    });
    addKey(this, QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    if (owner)
        resize(720, 560);
    else
        restorePlace(u"fmHelp", true, {120, 60, 720, 560});
}

HelpWindow::~HelpWindow()
{
    // An exception leaving a destructor would end the program, so an error in saving is caught
    // here.
    guarded(nullptr, [this] { savePlace(); });
}

void HelpWindow::load()
{
    // Set before the file is opened: after a failure the message stays, the list is empty and
    // later calls don't try again.
    loaded_ = true;
    QFile f(forms().paths().helpPath);
    if (!f.open(QIODevice::ReadOnly)) {
        browser_->setHtml(
            u"<p>ヘルプファイル %1 が見つかりません。</p>"_s.arg(forms().paths().helpPath.toHtmlEscaped()));
        return;
    }
    const QString html = QString::fromUtf8(f.readAll());
    browser_->setHtml(html);
    // Captures the id and the inner HTML, across line breaks; a heading without an id is not
    // listed. <h2 id="env"><b>設定</b></h2> gives the anchor env and the title 設定.
    static const QRegularExpression heading(u"<h2[^>]*id=\"([^\"]+)\"[^>]*>(.*?)</h2>"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(u"<[^>]*>"_s);
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        anchors_ << m.captured(1);
        list_->addItem(QString(m.captured(2)).remove(tags).trimmed());
    }
    fitTopics();
}

void HelpWindow::fitTopics()
{
    // The list is as wide as its longest topic, where the window has room for
    // that beside the text; never narrower than designed.
    const QFontMetrics fm(list_->font());
    int longest = 0;
    for (int i = 0; i < list_->count(); ++i)
        longest = std::max(longest, textWidth(fm, list_->item(i)->text()));
    const int margins = 2 * list_->frameWidth()
                        + 2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1)
                        + list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) + 2;
    // The window may not be laid out yet: its own width is what the two share.
    const int total = std::max(split_->width(), width() - 8) - split_->handleWidth();
    // With a total of 700 the upper limit is 280, so a wanted 320 becomes 280 and 150 becomes 180.
    // With 400, two fifths is only 160; the inner max lifts it to 180, as clamp needs a lower
    // bound no greater than the upper.
    const int wanted = std::clamp(longest + margins, kListWidth, std::max(kListWidth, total * 2 / 5));
    split_->setSizes({wanted, std::max(1, total - wanted)});
    updateCutItemTips(list_);
}

QStringList HelpWindow::topics() const
{
    QStringList t;
    for (int i = 0; i < list_->count(); ++i)
        t << list_->item(i)->text();
    return t;
}

void HelpWindow::showTopics()
{
    if (!loaded_)
        load();
    // With no row current, clicking the topic chosen last time counts as a change and scrolls
    // again.
    list_->setCurrentRow(-1);
    browser_->scrollToAnchor(u"topics"_s);
    bringToFront();
    list_->setFocus();
}

void HelpWindow::showTopic(const QString &anchor)
{
    if (!loaded_)
        load();
    // Shown first: the text is scrolled to the anchor at the size it is shown in.
    bringToFront();
    const int row = static_cast<int>(anchors_.indexOf(anchor));
    {
        // The row's handler is kept quiet because the scroll below does its work, and also serves
        // an anchor that has no row (-1).
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(row);
    }
    if (row >= 0)
        list_->scrollToItem(list_->item(row));
    browser_->scrollToAnchor(anchor);
    browser_->setFocus();
}

QString HelpWindow::currentTopic() const
{
    const int row = list_->currentRow();
    return row >= 0 && row < anchors_.size() ? anchors_[row] : QString();
}

void HelpWindow::bringToFront()
{
    show();
    raise();
    activateWindow();
}

} // namespace movrek::ui
