#pragma once
// The main window: its buttons and menu open the searches, the settings dialog,
// the help and the About box, and run the text import and export. It owns the
// database and the loaded user settings for the whole run.

#include "core/settings/usersettings.h"
#include "core/store/datastore.h"
#include "core/store/export.h"
#include "ui/app/forms.h"
#include "ui/kit/form.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QToolButton;

namespace movrek::ui {

class HelpWindow;

// The writers for other programs (opendata.cpp, site.cpp) read the record
// files only when they are what an import wrote whole; MessageError when not.
void requireCompleteImport(DataStore &store);

class TfmMain : public FormOf<QMainWindow> {
    Q_OBJECT
public:
    explicit TfmMain(Forms &forms);
    ~TfmMain() override;

    // Start-up: the version step (with the renumbering of review files), the
    // window's place, the user settings, the rebuild of the record files from the
    // text files and their opening. An error ends the steps where it happens; it
    // is shown and the window is still created.
    void FormCreate();

    DataStore &store() const { return app_.store(); }
    // The user settings as loaded by IniLoad (the main window's fields).
    const UserSettings &settings() const { return app_.settings(); }
    void IniLoad();
    // Renumbers the match notes once, when the settings file says it is owed,
    // and writes the settings file's new version on the way (see
    // renumberOnce); returns what start-up is to tell.
    QStringList DataPatch(bool owed, const std::function<void()> &writeVersion);

    // Start-up opened all four record files.
    bool recordFilesOpen() const;
    // Start-up has told the user that the settings file cannot be read or written.
    bool settingsReported() const { return settingsReported_; }

    // Lines telling which text files stopped their import early at start-up.
    const QStringList &startupReport() const { return startupReport_; }
    // The line telling which text files the start-up's import read as UTF-8.
    const QStringList &startupEncodings() const { return startupEncodings_; }
    // Shows them, once the window is on screen.
    void showStartupReport();

    // Commands.
    void bbZenkenClick();
    void bbBatlerClick();
    void bbTaikaiClick();
    void mnRecordsClick(); // 検索 → 歴代記録
    void mnRatingsClick(); // 検索 → 格付け
    void bbCloseClick();
    void sbEnvClick();
    void sbHelpClick();
    // The help at a topic of the help document (its anchor); empty: the list
    // of topics. The help of a dialog is the dialog's own (HelpWindow).
    void showHelp(const QString &topic, QWidget *dialog = nullptr);
    void sbAboutClick();
    void mnReadClick();
    void mnWriteClick();
    // The database as CSV files / an SQLite file, for other programs (opendata.cpp).
    void mnCsvClick();
    void mnSqliteClick();
    // The organisation's results site (site.cpp).
    void mnSiteClick();
    // 編集: the entry forms, 元に戻す and やり直し.
    void mnTaikaiAddClick();
    void mnMatchAddClick();
    void mnBatlerAddClick();
    void mnTarsaAddClick();
    void mnUndoClick();
    void mnRedoClick();
    void mnChangeLogClick(); // 編集 → 変更履歴
    // 元に戻す and やり直し say what they would do, and are off when there is nothing.
    void entriesChanged();
    // The line under the buttons: what was last saved, taken back or done again.
    void showStatus(const QString &text);

    // The controls, by their names.
    QPushButton *bbZenken = nullptr;
    QPushButton *bbBatler = nullptr;
    QPushButton *bbTaikai = nullptr;
    QPushButton *bbClose = nullptr;
    QToolButton *sbEnv = nullptr;
    QToolButton *sbHelp = nullptr;
    QToolButton *sbAbout = nullptr;
    QAction *mnRead = nullptr;
    QAction *mnWrite = nullptr;
    QAction *mnCsv = nullptr;
    QAction *mnSqlite = nullptr;
    QAction *mnSite = nullptr;
    QMenu *mnEdit = nullptr;
    QAction *mnTaikaiAdd = nullptr;
    QAction *mnMatchAdd = nullptr;
    QAction *mnBatlerAdd = nullptr;
    QAction *mnTarsaAdd = nullptr;
    QAction *mnUndo = nullptr;
    QAction *mnRedo = nullptr;
    QAction *mnChangeLog = nullptr;
    QAction *KE1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *KZ1 = nullptr;
    QAction *KS1 = nullptr;
    QAction *KT1 = nullptr;
    QAction *KR1 = nullptr;
    QAction *KG1 = nullptr;
    QAction *mnHelpMain = nullptr;
    QAction *K1 = nullptr;
    QAction *KA1 = nullptr;

    HelpWindow *helpWindow() const { return help_.get(); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void FormCloseQuery();
    void FormClose() override;
    void FormDestroy();
    void buildControls();
    void buildMenu();
    QString settingsWriteProblem(const IniWriteError &e) const;
    // The data folder may be written: the record files rebuilt, the text
    // files written out, notes made.
    bool folderWritable() const;
    // MessageError "データフォルダ … には書き込めないので、" + what, when it may not be.
    void requireWritableFolder(const QString &what) const;
    // What a data folder that may not be written means for the user, and
    // what start-up could open there.
    QString readOnlyNotice(bool settingsThere) const;
    static QString readOnlyContents(const ReadOnlyOpen &opened);
    // The menu import, on a thread of its own while a progress dialog shows
    // each file's count.
    ImportAllResult importInBackground();

    Forms &app_;
    QStringList startupReport_;
    QStringList startupEncodings_;
    std::unique_ptr<HelpWindow> help_;
    bool closing_ = false;
    bool settingsReported_ = false;
};

} // namespace movrek::ui
