#pragma once
// The registry of the program's twenty-one windows. They are created once, in a
// fixed order, main window first, and live until the program ends; every window
// reaches the others through it.

#include "core/settings/usersettings.h"
#include "ui/kit/registry.h"

#include <QList>
#include <QString>

class QWidget;

#include <functional>
#include <memory>

namespace movrek {
class EntryHistory;
struct EntryResult;
} // namespace movrek

namespace movrek::ui {

class TfmMain;
class TfmAbout;
class TfmZenkenG;
class TfmBatler;
class TfmBatlerD;
class TfmBatlerG;
class TfmTaikai;
class TfmTaikaiD;
class TfmTaikaiG;
class TfmMatchD;
class TfmLogV;
class TfmEnv;
class TfmAnalysis;
class TfmHeadToHead;
class TfmRecords;
class TfmRatings;
class TfmChangeLog;
class TfmTaikaiE;
class TfmBatlerE;
class TfmTarsaE;
class TfmMatchE;

// The registry is the one place that knows every window class. It owns the
// database and the loaded user settings for the whole run, and takes the
// windows from one to another (Registry).
class Forms : public Registry {
public:
    explicit Forms(AppPaths paths);
    ~Forms() override;
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    // Creates the windows in their order; each window's creation handler runs
    // before the next is created.
    void createAll();
    // Destroys them, last created first; each writes its position.
    void destroyAll();
    // Puts a window in its place in the registry, after those created before it;
    // the registry destroys it and empties its place.
    // It takes the keys every window has (addWindowKeys).
    template <class W>
    W *adopt(W *&slot, W *w)
    {
        slot = w;
        owned_.push_back({w, [&slot] { slot = nullptr; }});
        addWindowKeys(w);
        return w;
    }
    // The help document's topic of one of the windows ("zenken" for the
    // all-matches grid); empty for a window that is none of them.
    QString helpTopic(const QWidget *w) const;

    const AppPaths &paths() const override { return paths_; }
    DataStore &store() const override { return *store_; }
    const UserSettings &settings() const override { return settings_; }
    RatingsKeeper &ratings() const override { return *ratings_; }
    // IniLoad: the settings the windows apply from now on.
    void setSettings(const UserSettings &s) { settings_ = s; }

    void openFighter(int n) override;
    void openFighterDetail(int n, const TSensekiRec &s) override;
    void openEventDetail(int t) override;
    void openEventResults(int t) override;
    void openMatch(int m) override;
    void openNotes(int n, NoteKind kind) override;
    void openAnalysis(int n) override;
    void openHeadToHead(int a, int b) override;
    void openRecords() override;
    void recordsImported() override;
    void openRatings() override;
    void openChangeLog() override;
    void editEvent(int t) override;
    void editFighter(int n) override;
    void editTarsa(int n) override;
    void editMatches(int m) override;
    bool saveEntry(QWidget *from, const EntryBatch &batch) override;
    // 元に戻す and やり直し of the 編集 menu: the last entry saved taken back,
    // the last one taken back done again.
    void undoEntry(QWidget *from);
    void redoEntry(QWidget *from);
    // The program's entries, kept while it runs; emptied by an import.
    EntryHistory &history() const { return *history_; }

    void closeFighterDetail() override;
    void closeFighterResults() override;
    void closeEventDetail() override;
    void closeEventResults() override;

    // The windows the main window closes when it closes, in that order: the
    // event search, the fighter search, the fighter detail, the event detail and
    // the fighter results grid.
    QList<QWidget *> closedWithMain() const;
    QWidget *fighterSearch() const;
    QWidget *reviewLog() const;

    TfmMain *fmMain = nullptr;
    TfmAbout *fmAbout = nullptr;
    TfmZenkenG *fmZenkenG = nullptr;
    TfmBatler *fmBatler = nullptr;
    TfmBatlerD *fmBatlerD = nullptr;
    TfmBatlerG *fmBatlerG = nullptr;
    TfmTaikai *fmTaikai = nullptr;
    TfmTaikaiD *fmTaikaiD = nullptr;
    TfmTaikaiG *fmTaikaiG = nullptr;
    TfmMatchD *fmMatchD = nullptr;
    TfmLogV *fmLogV = nullptr;
    TfmEnv *fmEnv = nullptr;
    TfmAnalysis *fmAnalysis = nullptr;
    TfmHeadToHead *fmHeadToHead = nullptr;
    TfmRecords *fmRecords = nullptr;
    TfmRatings *fmRatings = nullptr;
    TfmChangeLog *fmChangeLog = nullptr;
    TfmTaikaiE *fmTaikaiE = nullptr;
    TfmBatlerE *fmBatlerE = nullptr;
    TfmTarsaE *fmTarsaE = nullptr;
    TfmMatchE *fmMatchE = nullptr;

private:
    // After an entry, its undo or its redo: the open windows show the records
    // as they are now, and the main window says what was done.
    void entryWritten(QWidget *from, const EntryResult &r, const QString &status);
    // An entry refused until the text files are imported: the import offered.
    void offerImport(QWidget *from, const QString &why);
    // The open entry forms check what was typed against the records as they are now.
    void entryFormsFollow();
    template <class Write>
    bool writeEntry(QWidget *from, Write write, const QString &status);
    // F1 opens the help at the window's topic, Ctrl+W closes it (not the main
    // window: its menu has F1, and Ctrl+Q, which quits from every window).
    void addWindowKeys(QWidget *w);

    AppPaths paths_;
    std::unique_ptr<DataStore> store_;
    std::unique_ptr<RatingsKeeper> ratings_;
    std::unique_ptr<EntryHistory> history_;
    UserSettings settings_;
    struct Owned {
        QWidget *window;
        std::function<void()> release;
    };
    QList<Owned> owned_;
};

} // namespace movrek::ui
