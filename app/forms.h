#pragma once
// The registry of the program's twelve windows. They are created once, in a
// fixed order, main window first, and live until the program ends; every window
// reaches the others through it.

#include <QList>
#include <QString>

class QWidget;

#include <functional>
#include <memory>

namespace movrek {
class DataStore;
}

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

// Where the program keeps everything: the data folder (record files, text
// files, review notes), the settings file and the help document.
struct AppPaths {
    QString dataFolder;
    QString settingsPath;
    QString helpPath;
};

class Forms {
public:
    explicit Forms(AppPaths paths);
    ~Forms();
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    // Creates the windows in their order; each window's creation handler runs
    // before the next is created.
    void createAll();
    // Destroys them, last created first; each writes its position.
    void destroyAll();
    // Puts a window in its place in the registry, after those created before it;
    // the registry destroys it and empties its place.
    template <class W>
    W *adopt(W *&slot, W *w)
    {
        slot = w;
        owned_.push_back({w, [&slot] { slot = nullptr; }});
        return w;
    }

    const AppPaths &paths() const { return paths_; }
    // The database, owned by the main window.
    DataStore &store() const;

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

private:
    AppPaths paths_;
    struct Owned {
        QWidget *window;
        std::function<void()> release;
    };
    QList<Owned> owned_;
};

} // namespace movrek::ui
