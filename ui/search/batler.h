#pragma once
// 選手名検索: pick a fighter by name, optionally within one affiliation, and
// narrow the list by typing any part of any of a fighter's names.

#include "core/views/namelists.h"
#include "ui/kit/form.h"

#include <array>
#include <future>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace movrek::ui {

class FighterListModel;

class TfmBatler : public Form {
    Q_OBJECT
public:
    explicit TfmBatler(Registry &forms);
    ~TfmBatler() override;

    // Creation: place, ListSet, the affiliation list, and the sorted list of
    // every fighter begun on another thread (the first show takes it).
    void FormCreate();
    void ListSet();
    // The records changed (an entry): the names, the affiliations and the
    // list read again, the find text kept.
    void refresh();
    // Lists the fighters of affiliation record `filter` (-1: all), sorted, as
    // far as the find field lets them through.
    void DataSet(int filter);

    void cbTarsaChange();
    void lbBatlerClick();
    void bbGoClick(); // also a double-click on the list
    // The find field changed: the list shows only the fighters whose full,
    // index or Latin name contains its text.
    void edFindChange();
    // Enter in the find field: opens the only fighter left; with more left,
    // takes the keyboard to the list's first line.
    void edFindEnter();

    const FighterNames &names() const { return names_; }
    // The lines of the list, top to bottom.
    QStringList shownNames() const;

    QLabel *laTarsa = nullptr;
    QComboBox *cbTarsa = nullptr;
    QLabel *laFind = nullptr;
    QLineEdit *edFind = nullptr;
    QListView *lbBatler = nullptr;
    QPushButton *bbGo = nullptr;
    QPushButton *bbClose = nullptr;

protected:
    void FormActivate() override;
    void FormShow() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // The label and the combo box, the find field below them, in the top
    // panel; the combo box as wide as the window less 80 pixels.
    void placeTop();
    // The sorted list of the records and name order now set: the one kept
    // while they stay the same, else the one begun at creation, else a new one.
    std::shared_ptr<const FighterList> currentList();
    // The list box shows the entries of the affiliation and the find text.
    void refill();
    // The selected line, -1 when none is.
    int selectedLine() const;
    void selectLine(int row);

    FighterNames names_;
    int filter_ = -1;
    std::array<std::shared_ptr<const FighterList>, 2> lists_; // by name order
    std::future<std::shared_ptr<const FighterList>> building_;
    FighterListModel *model_ = nullptr;
    QWidget *top_ = nullptr;
};

} // namespace movrek::ui
