#include "ui/app/mainwindow.h"

#include "core/review/datapatch.h"
#include "core/review/notes.h"
#include "core/store/entry.h"
#include "core/store/export.h"
#include "ui/about/aboutbox.h"
#include "ui/app/helpwindow.h"
#include "ui/kit/background.h"
#include "ui/kit/buttons.h"
#include "ui/kit/fonts.h"
#include "ui/kit/glyphs.h"
#include "ui/kit/messages.h"
#include "ui/search/batler.h"
#include "ui/search/taikai.h"
#include "ui/search/zenkeng.h"
#include "ui/settings/envdialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <QStatusBar>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
// Whether two paths name the same folder.
bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// How long a command waits for another process's import or export to finish.
constexpr int kLockWaitMs = 3000;
constexpr int kClientWidth = 232;
constexpr int kClientHeight = 108;

} // namespace

TfmMain::TfmMain(Forms &forms) : FormOf<QMainWindow>(forms), app_(forms)
{
    setObjectName(u"fmMain"_s);
    setWindowTitle(u"Tarsa Date Base Movrek"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(pixelFont(u"ＭＳ ゴシック"_s, 17));
    buildControls();
    buildMenu();
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setObjectName(u"sbStatus"_s);
    // As wide as the menu bar needs, so that every menu shows on it.
    setFixedSize(std::max(kClientWidth, menuBar()->sizeHint().width()),
                 kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    move(3, 3);
}

TfmMain::~TfmMain()
{
    guarded(nullptr, [this] { FormDestroy(); });
}

void TfmMain::buildControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    bbZenken =
        bitmapButton(client, Glyph::AllMatches, u"全試合検索"_s, u"全試合を開催順に検索します"_s, {8, 8, 121, 25});
    bbBatler = bitmapButton(client, Glyph::Fighter, u"選手検索"_s, u"選手ごとの戦績を検索します"_s, {8, 40, 121, 25});
    bbTaikai = bitmapButton(client, Glyph::Event, u"大会検索"_s, u"大会ごとの試合結果を検索します"_s, {8, 72, 121, 25});
    bbClose = bitmapButton(client, Glyph::Exit, u"終了"_s, u"処理を終了します"_s, {136, 72, 81, 25});
    sbEnv = speedButton(client, std::nullopt, u"環"_s, u"動作環境の設定を行います"_s, {136, 40, 25, 25});
    sbHelp = speedButton(client, Glyph::Help, QString(), u"Helpを表示します"_s, {192, 40, 25, 25});
    sbAbout = speedButton(client, Glyph::About, QString(), u"MOVREKについて"_s, {192, 8, 25, 25});
    bbZenken->setObjectName(u"bbZenken"_s);
    bbBatler->setObjectName(u"bbBatler"_s);
    bbTaikai->setObjectName(u"bbTaikai"_s);
    bbClose->setObjectName(u"bbClose"_s);
    QWidget::setTabOrder(bbZenken, bbBatler);
    QWidget::setTabOrder(bbBatler, bbTaikai);
    QWidget::setTabOrder(bbTaikai, bbClose);
    // The speed buttons after the bitmap buttons.
    QWidget::setTabOrder(bbClose, sbEnv);
    QWidget::setTabOrder(sbEnv, sbHelp);
    QWidget::setTabOrder(sbHelp, sbAbout);

    onClick(bbZenken, this, [this] { bbZenkenClick(); });
    onClick(bbBatler, this, [this] { bbBatlerClick(); });
    onClick(bbTaikai, this, [this] { bbTaikaiClick(); });
    onClick(bbClose, this, [this] { bbCloseClick(); });
    onClick(sbEnv, this, [this] { sbEnvClick(); });
    onClick(sbHelp, this, [this] { sbHelpClick(); });
    onClick(sbAbout, this, [this] { sbAboutClick(); });
}

void TfmMain::buildMenu()
{
    auto item = [this](QMenu *menu, const QString &caption, void (TfmMain::*handler)()) {
        return addCommand(menu, this, caption, [this, handler] { (this->*handler)(); });
    };
    QMenu *KF1 = menuBar()->addMenu(u"ﾌｧｲﾙ(&F)"_s);
    mnRead = item(KF1, u"テキストファイル取り込み(&R)"_s, &TfmMain::mnReadClick);
    mnWrite = item(KF1, u"テキストファイル出力(&W)"_s, &TfmMain::mnWriteClick);
    mnCsv = item(KF1, u"CSV ファイル出力(&C)..."_s, &TfmMain::mnCsvClick);
    mnSqlite = item(KF1, u"SQLite ファイル出力(&Q)..."_s, &TfmMain::mnSqliteClick);
    mnSite = item(KF1, u"Web サイト出力(&B)..."_s, &TfmMain::mnSiteClick);
    KF1->addSeparator();
    KE1 = item(KF1, u"環境設定(&E)"_s, &TfmMain::sbEnvClick);
    KF1->addSeparator();
    Exit1 = item(KF1, u"終了(&X)"_s, &TfmMain::bbCloseClick);
    // Ctrl+Q quits from every window of the program.
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Exit1->setShortcutContext(Qt::ApplicationShortcut);
    mnEdit = menuBar()->addMenu(u"編集(&E)"_s);
    mnTaikaiAdd = item(mnEdit, u"大会の追加(&E)…"_s, &TfmMain::mnTaikaiAddClick);
    mnMatchAdd = item(mnEdit, u"試合の追加(&M)…"_s, &TfmMain::mnMatchAddClick);
    mnBatlerAdd = item(mnEdit, u"選手の追加(&F)…"_s, &TfmMain::mnBatlerAddClick);
    mnTarsaAdd = item(mnEdit, u"所属の追加(&A)…"_s, &TfmMain::mnTarsaAddClick);
    mnEdit->addSeparator();
    mnUndo = item(mnEdit, QString(), &TfmMain::mnUndoClick);
    mnUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnRedo = item(mnEdit, QString(), &TfmMain::mnRedoClick);
    mnEdit->addSeparator();
    mnChangeLog = item(mnEdit, u"変更履歴(&L)…"_s, &TfmMain::mnChangeLogClick);
    entriesChanged();
    QMenu *Find1 = menuBar()->addMenu(u"検索(&K)"_s);
    KZ1 = item(Find1, u"全試合検索(&Z)"_s, &TfmMain::bbZenkenClick);
    KS1 = item(Find1, u"選手検索(&S)"_s, &TfmMain::bbBatlerClick);
    KT1 = item(Find1, u"大会検索(&T)"_s, &TfmMain::bbTaikaiClick);
    Find1->addSeparator();
    KR1 = item(Find1, u"歴代記録(&R)"_s, &TfmMain::mnRecordsClick);
    KG1 = item(Find1, u"格付け(&G)"_s, &TfmMain::mnRatingsClick);
    QMenu *KH1 = menuBar()->addMenu(u"ﾍﾙﾌﾟ(&H)"_s);
    // F1, here as in every window: the help at the window's own topic.
    mnHelpMain = addCommand(KH1, this, u"メイン画面のヘルプ(&M)"_s, [this] { showHelp(app_.helpTopic(this)); });
    mnHelpMain->setShortcut(QKeySequence(Qt::Key_F1));
    K1 = item(KH1, u"トピックの検索(&H)"_s, &TfmMain::sbHelpClick);
    KA1 = item(KH1, u"バージョン情報(&A)"_s, &TfmMain::sbAboutClick);
}

void TfmMain::FormCreate()
{
    // Whatever goes wrong is said once, naming the file and the cause, and
    // start-up goes on as far as it can: a settings file that cannot be
    // written costs the positions, not the database.
    QStringList problems;
    const QString &folder = forms().paths().dataFolder;
    const QString &settingsPath = forms().paths().settingsPath;
    // A folder that may not be written (a CD, another user's copy, a
    // read-only mount) is browsed as it is: nothing there can be rebuilt.
    const bool readOnly = !folderWritable();
    const bool settingsThere = sameFolder(QFileInfo(settingsPath).absolutePath(), folder);
    {
        IniFile ini(settingsPath);
        if (!ini.readable()) {
            // Never written over, and the notes are never renumbered on its say.
            problems << u"設定ファイル %1 を読めません（%2）。設定は初期値で動きます。"
                        u"このファイルは書き換えず、観戦記の番号の付け替えも行いません。"_s.arg(settingsPath,
                                                                                                ini.problem());
            settingsReported_ = true;
        } else {
            try {
                // The new version is written before any note moves, so a
                // settings file that cannot be written never lets a
                // renumbering begin; the marks in the notes folder keep a
                // deleted settings file from letting it run again, let an
                // interrupted one finish, and a renumbering whose mark cannot
                // be written neither runs nor is forgotten.
                problems << DataPatch(renumberingOwed(ini), [&ini] { writeVersion(ini); });
            } catch (const IniWriteError &e) {
                // In a read-only data folder the folder's notice says it.
                if (!(readOnly && settingsThere))
                    problems << settingsWriteProblem(e);
                settingsReported_ = true;
            }
        }
    }
    guarded(this, [this] {
        restorePlace(u"fmMain", false, {3, 3, width(), height()});
        IniLoad();
    });
    QString notice;
    try {
        // The folder stays locked shared while the record files are open, and
        // exclusive while they are rebuilt. A current import is only opened,
        // so a view of movrek-cli running meanwhile does not hold it up.
        if (!store().folderLock().lock(FolderLock::Shared, kLockWaitMs))
            throw MessageError(FolderLock::busyText(folder));
        if (readOnly) {
            notice = readOnlyNotice(settingsThere);
            const ReadOnlyOpen opened = openReadOnly(store());
            notice += readOnlyContents(opened);
            if (opened.current())
                startupReport_ = opened.readiness.lines();
        } else {
            std::optional<ImportAllResult> all = openIfCurrent(store());
            if (!all) {
                ExclusiveScope rebuilding(store().folderLock(), kLockWaitMs);
                all = importAndOpen(store());
                // Said by the start that reads them, not by every start after.
                startupEncodings_ = encodingLines(all->encodings);
            }
            startupReport_ = stoppedImportLines(all->failures);
            // A record file that could not be written is an error, not a line to mend.
            problems << recordWriteLines(*all);
        }
    } catch (const IoError &e) {
        const QString where = e.path().isEmpty() ? folder : e.path();
        problems
            << (readOnly
                    ? u"%1: %2。"_s.arg(where, e.text())
                    : u"%1: %2。テキストファイルを確かめてから、ファイル → テキストファイル取り込みで取り込み直してください"_s
                          .arg(where, e.text()));
    } catch (const Error &e) {
        problems << e.text();
    }
    if (settingsReported_)
        alreadyTold(errorBoxText(std::make_exception_ptr(IniWriteError(settingsPath))));
    // The folder's notice is news, not an error; with errors it goes in their box.
    if (!problems.isEmpty()) {
        if (!notice.isEmpty())
            problems.prepend(notice);
        msg::error(this, problems.join(u"\n\n"_s));
    } else if (!notice.isEmpty()) {
        msg::info(this, notice);
    }
}

bool TfmMain::folderWritable() const
{
    return QFileInfo(forms().paths().dataFolder).isWritable();
}

QString TfmMain::readOnlyNotice(bool settingsThere) const
{
    const QString &folder = forms().paths().dataFolder;
    QStringList cannot{u"テキストファイルの取り込みと出力"_s};
    if (!notesWritable(noteFolder(folder, 0)))
        cannot << u"観戦記の作成・変更・削除"_s;
    if (settingsThere)
        cannot << u"設定と画面の位置の保存"_s;
    return u"データフォルダ %1 には書き込めないので、データベースを見ることだけができます（%2はできません）。"_s.arg(
        folder, cannot.join(u"、"_s));
}

QString TfmMain::readOnlyContents(const ReadOnlyOpen &opened)
{
    if (opened.current())
        return {};
    QString text;
    if (opened.missing.size() == AllTextFiles.size()) {
        text = u"\n\nレコードファイル（RK.Dat など）がなく、このフォルダでは作れないので、データベースは空です。"_s;
    } else {
        // Why the record files are not today's import; a record file that is
        // not there is said once, as missing.
        ExportReadiness why;
        const auto missing = [&](TextFile f) { return std::ranges::find(opened.missing, f) != opened.missing.end(); };
        for (const ExportReadiness::Issue &i : opened.readiness.issues)
            if (i.kind != ExportReadiness::Stopped && !(i.kind == ExportReadiness::RecordsChanged && missing(i.file)))
                why.issues.push_back(i);
        QStringList lines = why.lines();
        QStringList absent;
        for (const TextFile f : opened.missing)
            absent << recordFileName(f);
        if (!absent.isEmpty())
            lines << u"%1 がないので、その中身は空です"_s.arg(absent.join(u"、"_s));
        text = u"\n\nレコードファイルは今のテキストファイルを取り込んだものではありませんが、このフォルダでは作り直せま"
               u"せん。"
               u"前に取り込んだときの中身をそのまま表示するので、今のテキストファイルとは違うところがあります。\n"_s
               + lines.join(u'\n');
    }
    return text
           + u"\n\n今のテキストファイルの内容を見るには、データフォルダを書き込めるようにするか、"
             u"書き込めるフォルダにコピーしてから起動し直してください。"_s;
}

QString TfmMain::settingsWriteProblem(const IniWriteError &e) const
{
    const QString folder = QFileInfo(e.path()).absolutePath();
    const QString why = !QFileInfo(folder).isDir()        ? u"フォルダ %1 がありません"_s.arg(folder)
                        : !QFileInfo(folder).isWritable() ? u"フォルダ %1 は書き込めません"_s.arg(folder)
                                                          : e.reason();
    return e.text() + (why.isEmpty() ? QString() : u"（%1）"_s.arg(why)) + u"。設定と画面の位置は保存されません。"_s;
}

bool TfmMain::recordFilesOpen() const
{
    for (const TextFile f : AllTextFiles)
        if (!store().recordFile(f).isOpen())
            return false;
    return true;
}

void TfmMain::showStartupReport()
{
    QStringList parts;
    if (!startupReport_.isEmpty())
        parts << u"テキストファイルに取り込めない行がありました。\n\n"_s + startupReport_.join(u'\n');
    if (!startupEncodings_.isEmpty())
        parts << startupEncodings_.join(u'\n');
    if (!parts.isEmpty())
        msg::info(this, parts.join(u"\n\n"_s));
}

void TfmMain::IniLoad()
{
    app_.setSettings(movrek::IniLoad(IniFile(forms().paths().settingsPath)));
}

QStringList TfmMain::DataPatch(bool owed, const std::function<void()> &writeVersion)
{
    return renumberOnce(forms().paths().dataFolder, owed, writeVersion);
}

void TfmMain::bbZenkenClick()
{
    app_.fmZenkenG->DataSet();
}

void TfmMain::bbBatlerClick()
{
    showInFront(app_.fmBatler);
}

void TfmMain::mnRecordsClick()
{
    app_.openRecords();
}

void TfmMain::mnRatingsClick()
{
    app_.openRatings();
}

void TfmMain::bbTaikaiClick()
{
    showInFront(app_.fmTaikai);
}

void TfmMain::bbCloseClick()
{
    close();
}

void TfmMain::sbEnvClick()
{
    const std::int32_t before = settings().NameOrder;
    if (app_.fmEnv)
        app_.fmEnv->exec();
    IniLoad();
    if (settings().NameOrder != before) {
        // The fighter search lists its names in the new order when shown again.
        if (QWidget *w = app_.fighterSearch()) {
            w->close();
            w->show();
        }
    }
}

void TfmMain::sbHelpClick()
{
    showHelp({});
}

void TfmMain::showHelp(const QString &topic, QWidget *dialog)
{
    HelpWindow *help = dialog ? dialog->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : help_.get();
    if (!help) {
        if (dialog) {
            help = new HelpWindow(app_, dialog);
        } else {
            help_ = std::make_unique<HelpWindow>(app_);
            help = help_.get();
        }
    }
    if (topic.isEmpty())
        help->showTopics();
    else
        help->showTopic(topic);
}

void TfmMain::sbAboutClick()
{
    if (app_.fmAbout)
        app_.fmAbout->exec();
}

namespace {

// The count line of file i of an import or an export, as the messages have it.
QString progressLine(const QStringList &lines, int i)
{
    return i < lines.size() ? lines[i] : QString();
}

} // namespace

ImportAllResult TfmMain::importInBackground()
{
    ImportAllResult all;
    runInBackground(this, u"テキストファイルを取り込んでいます…"_s, [&](const ReportLine &report) {
        all = importAll(store(), ImportMode::Menu, [&](int i, int count) {
            std::array<int, 4> counts{};
            counts[static_cast<std::size_t>(i)] = count;
            report(progressLine(importMessageLines(counts), i));
        });
    });
    forms().recordsImported();
    return all;
}

void TfmMain::requireWritableFolder(const QString &what) const
{
    if (!folderWritable())
        throw MessageError(u"データフォルダ %1 には書き込めないので、%2"_s.arg(forms().paths().dataFolder, what));
}

void TfmMain::mnReadClick()
{
    // Checked first: the record files stay open as they are.
    requireWritableFolder(u"テキストファイルを取り込めません（レコードファイルを作り直せません）"_s);
    ExclusiveScope rebuilding(store().folderLock(), kLockWaitMs);
    const ImportAllResult all = importInBackground();
    QStringList lines = importMessageLines(all.counts);
    lines << encodingLines(all.encodings);
    const QStringList stopped = importProblemLines(all);
    if (!stopped.isEmpty())
        lines << QString() << stopped;
    msg::info(this, lines.join(u'\n'));
}

void TfmMain::mnWriteClick()
{
    requireWritableFolder(u"テキストファイルを出力できません"_s);
    ExclusiveScope writing(store().folderLock(), kLockWaitMs);
    ExportReadiness ready;
    runInBackground(this, u"テキストファイルを確かめています…"_s,
                    [&](const ReportLine &) { ready = exportReadiness(store()); });
    if (ready.stale()) {
        // The record files are not what today's text files give: written out,
        // they could replace the master copy with less than it holds.
        const QString question =
            ready.lines().join(u'\n')
            + u"\n\nレコードファイルは今のテキストファイルを取り込んだものではありません。"
              u"テキストファイルを取り込み直してから出力しますか？\n（いいえ: 何も出力しません）"_s;
        if (!msg::confirm(this, question))
            return;
        importInBackground();
        runInBackground(this, u"テキストファイルを確かめています…"_s,
                        [&](const ReportLine &) { ready = exportReadiness(store()); });
        if (ready.stale())
            throw MessageError(ready.lines().join(u'\n') + u"\n\n取り込み直せなかったので、何も出力していません。"_s);
    }
    bool force = false;
    if (!ready.ready()) {
        const QString question = u"次のテキストファイルは、取り込みがこの行で止まっています。\n\n"_s
                                 + ready.lines().join(u'\n')
                                 + u"\n\n出力すると、この行から後のデータがないまま、テキストファイル（マスターの"
                                   u"データ）を上書きします。\nそれでも出力しますか？"_s;
        if (!msg::confirm(this, question, false))
            return;
        force = true;
    }
    ExportResult r;
    runInBackground(this, u"テキストファイルを出力しています…"_s, [&](const ReportLine &report) {
        r = exportAll(store(), force, [&](int i, int count) {
            std::array<int, 5> counts{};
            counts[static_cast<std::size_t>(i)] = count;
            report(progressLine(exportMessageLines(counts), i));
        });
    });
    if (!r.problems.empty()) {
        QStringList lines;
        for (const ExportProblem &p : r.problems)
            lines << describe(p);
        throw MessageError(
            u"レコードファイルに、テキストファイルへ書き出せないものがあります。何も出力していません。\n\n"_s
            + lines.join(u'\n'));
    }
    QStringList lines = exportMessageLines(r.counts);
    if (r.stampError)
        lines << QString() << stampNotWrittenText(r);
    msg::info(this, lines.join(u'\n'));
}

void TfmMain::mnTaikaiAddClick()
{
    app_.editEvent(-1);
}

void TfmMain::mnMatchAddClick()
{
    app_.editMatches(-1);
}

void TfmMain::mnBatlerAddClick()
{
    app_.editFighter(-1);
}

void TfmMain::mnTarsaAddClick()
{
    app_.editTarsa(-1);
}

void TfmMain::mnChangeLogClick()
{
    app_.openChangeLog();
}

void TfmMain::mnUndoClick()
{
    app_.undoEntry(this);
}

void TfmMain::mnRedoClick()
{
    app_.redoEntry(this);
}

namespace {
// "元に戻す: 試合 10 件の追加" with the item's accelerator after its first word.
QString withAccelerator(const QString &text, QStringView word, QStringView accelerator)
{
    QString out = word + accelerator;
    if (text.startsWith(word))
        out += text.mid(word.size());
    return out;
}
} // namespace

void TfmMain::entriesChanged()
{
    const EntryHistory &h = app_.history();
    mnUndo->setText(withAccelerator(h.undoText(), u"元に戻す", u"(&U)"));
    mnUndo->setEnabled(h.canUndo());
    mnRedo->setText(withAccelerator(h.redoText(), u"やり直し", u"(&R)"));
    mnRedo->setEnabled(h.canRedo());
}

void TfmMain::showStatus(const QString &text)
{
    statusBar()->showMessage(text);
    statusBar()->setToolTip(text);
}

void TfmMain::FormCloseQuery()
{
    // Closing a window runs its own close handler, which closes the windows
    // that belong with it.
    for (QWidget *w : app_.closedWithMain())
        w->close();
}

void TfmMain::FormClose()
{
    // Record files that start-up could not open are passed over.
    store().closeAll();
}

void TfmMain::closeEvent(QCloseEvent *e)
{
    if (closing_) {
        e->accept();
        return;
    }
    guarded(this, [this] { FormCloseQuery(); });
    // The review log saves a pending edit as it closes. Should that fail, the
    // program stays open rather than lose what the user wrote; the error is on
    // screen, and the user can close again once it is dealt with.
    if (QWidget *log = app_.reviewLog()) {
        log->close();
        if (log->isVisible()) {
            e->ignore();
            return;
        }
    }
    closing_ = true;
    guarded(this, [this] { FormClose(); });
    e->accept();
    if (help_)
        help_->close();
    QCoreApplication::quit();
}

void TfmMain::FormDestroy()
{
    savePlace();
}

} // namespace movrek::ui
