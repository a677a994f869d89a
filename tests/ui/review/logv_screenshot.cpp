// Saves pictures of the review log window on the sample database for the
// documentation: a note among others, a note just created, a record without
// notes. Run under an X display:
//   xvfb-run -a logv_screenshot docs/screenshots
// Without a window manager there is no title bar to grab, so the window's
// caption is drawn above the picture in a plain bar of its own.
#include "core/base/codec.h"
#include "core/review/notes.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/kit/fonts.h"
#include "ui/review/logv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// The final of the tournament of 2021/06/19: 不破 航 beat ドクター井上 by a
// referee stop in the third round.
constexpr int kMatch = 38;
// A match of the sample without notes.
constexpr int kPlainMatch = 39;

const char16_t *const kNotes[] = {
    u"挑戦者決定シリーズ第1戦、トーナメント準決勝。\n"
    u"不破は判定まで持ち込まれたが、終盤の組み付きの強さが目立った。",

    u"挑戦者決定シリーズ第1戦　トーナメント決勝\n"
    u"不破　航 vs ドクター井上（3分3ラウンド）\n"
    u"\n"
    u"池袋スカイホールは立ち見が出るほどの超満員。準決勝をともに判定で勝ち上がった二人だけに、"
    u"序盤は慎重な探り合いになるかと思われたが、ゴングと同時に不破が一気に前へ出た。\n"
    u"\n"
    u"1ラウンドは井上の組み付きを不破が徹底して切り、ロープ際のヒザ蹴りで主導権を握る。"
    u"2ラウンド、井上が片足タックルからテイクダウンを奪うと、場内の井上コールが最高潮に。"
    u"それでも下になった不破は慌てずに立ち上がり、スタンドの打ち合いに引き戻した。\n"
    u"\n"
    u"勝負が決まったのは3ラウンド1分過ぎ。不破の右ストレートがカウンターで入り、"
    u"ぐらついた井上にパウンドを連打したところでレフェリーが割って入った。"
    u"3R 1分44秒、レフェリーストップ。\n"
    u"\n"
    u"勝ち名乗りを受けた不破はリング中央で正座して一礼。客席からは両者に惜しみない拍手が送られた。"
    u"最後まで前に出続けた井上の粘りも見事で、再戦を望む声は多いはずだ。",

    u"表彰式のあと、不破は「次はベルトを巻きます」と宣言。会場がどっと沸いた。",
};

bool save(TfmLogV *w, const QString &path)
{
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    // The review font comes with the activation (a display without a window
    // manager may never report it).
    (void)QTest::qWaitForWindowActive(w);
    QTest::qWait(100);
    const QPixmap client = w->grab();
    constexpr int bar = 22;
    QImage out(client.width(), client.height() + bar, QImage::Format_RGB32);
    out.fill(QColor(0, 0, 128));
    {
        QPainter p(&out);
        p.setPen(Qt::white);
        QFont f = pixelFont(u"ＭＳ Ｐゴシック"_s, 13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(6, 0, client.width() - 12, bar), Qt::AlignLeft | Qt::AlignVCenter, w->windowTitle());
        p.drawPixmap(0, bar, client);
    }
    const bool ok = out.save(path);
    std::printf("%s %s\n", qPrintable(path), ok ? "saved" : "FAILED");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    QTemporaryDir dir;
    for (const QString &name : {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s})
        QFile::copy(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + name, dir.filePath(name));
    const QString folder = noteFolder(dir.path(), kMatch);
    ensureNoteFolder(folder);
    for (int i = 0; i < 3; ++i)
        saveNote(QDir(folder).filePath(noteFileName(NoteKind::Match, kMatch, i)), QString::fromUtf16(kNotes[i]));

    Forms forms({dir.path(), dir.filePath(u"MOVREK.INI"_s), {}});
    forms.adopt(forms.fmMain, new TfmMain(forms))->FormCreate();
    auto *logV = forms.adopt(forms.fmLogV, new TfmLogV(forms));

    bool ok = true;
    logV->DataSet(kMatch, u"M"_s);
    logV->sbNextClick();
    ok = save(logV, out + u"/logv.png"_s) && ok;
    logV->bbNewClick();
    ok = save(logV, out + u"/logv-new.png"_s) && ok;
    logV->DataSet(kPlainMatch, u"M"_s);
    ok = save(logV, out + u"/logv-empty.png"_s) && ok;
    return ok ? 0 : 1;
}
