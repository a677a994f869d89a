#pragma once
// 試合の追加: the card of an event typed as a results keeper types it after
// the event, a row per match in match order. Each fighter is picked by typing
// any part of a name (選手の追加 on the spot for a new one); the times and
// the text the grids will show stand beside each row as it is typed. 修正 on
// a match opens the card on that match alone.

#include "ui/entry/editors.h"
#include "ui/kit/form.h"

#include "core/views/namelists.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStringListModel;

namespace movrek::ui {

class CheckedEdit;
class EnterMovesOn;

class TfmMatchE : public Form {
    Q_OBJECT
public:
    explicit TfmMatchE(Registry &forms);
    ~TfmMatchE() override;

    // A new card (-1), its event the last one; or match m to correct.
    void DataSet(int m);
    // A new card of event t.
    void newCard(int t);
    void bbTaikaiNewClick();
    void bbFighterAddClick();
    void bbSaveClick();
    // The record files changed (an entry saved or taken back, an import):
    // the events and numbers read again, the rows kept and checked again.
    void recordsChanged();

    // A fighter picked for one side of a row: a record of SK.Dat, or a
    // fighter added on the spot (its place in newFighters_).
    struct Pick {
        int record = -1;
        int added = -1;
        bool picked() const { return record >= 0 || added >= 0; }
    };
    struct Row {
        QLabel *laNo = nullptr;
        CheckedEdit *edWinner = nullptr;
        CheckedEdit *edLoser = nullptr;
        QCheckBox *chDraw = nullptr;
        QComboBox *cbKind = nullptr;
        QComboBox *cbSystem = nullptr;
        CheckedEdit *edMin = nullptr; // MatchMin, or RoundMin
        CheckedEdit *edRounds = nullptr;
        CheckedEdit *edFinRound = nullptr;
        CheckedEdit *edFinMin = nullptr; // FinMin, or FinRoundMin
        CheckedEdit *edFinSec = nullptr; // FinSec, or FinRoundSec
        CheckedEdit *edWinCD = nullptr;
        CheckedEdit *edBiko = nullptr;
        QLabel *laShown = nullptr;
        Pick winner, loser;
        TMatchRec base{};
    };
    int rowCount() const { return static_cast<int>(rows_.size()); }
    const Row &row(int i) const { return *rows_[static_cast<std::size_t>(i)]; }
    // The event the card is of: a record, or the new one (TK.Dat's count).
    int eventNumber() const;
    int correcting() const { return match_; }

    QComboBox *cbTaikai = nullptr;
    QPushButton *bbTaikaiNew = nullptr;
    QListWidget *lbCandidates = nullptr;
    QPushButton *bbFighterAdd = nullptr;
    QLabel *laProblems = nullptr;
    QPushButton *bbSave = nullptr;
    QPushButton *bbClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void clearRows();
    Row &addRow();
    void fillEvents(int current);
    void fillTechniques();
    void loadRow(Row &r, const TMatchRec &m);
    bool rowEmpty(const Row &r) const;
    void systemChanged(Row &r);
    // A side's name typed: the pick goes, the candidates follow the text.
    void nameEdited(CheckedEdit *e);
    void showCandidates(CheckedEdit *e);
    void pick(CheckedEdit *e, Pick p);
    // Enter in a field: a fighter's name takes the candidate chosen (none:
    // 選手の追加 with the name typed); true keeps the focus where it is.
    bool enterIn(QWidget *w);
    bool addFighterFor(CheckedEdit *e);
    Row *rowOf(const QWidget *w);
    Pick &pickOf(CheckedEdit *e);
    QString pickName(const Pick &p) const;
    TMatchRec rowRecord(const Row &r, int t, const std::vector<std::int64_t> &added) const;
    EntryBatch batch() const;
    void recheck();
    std::shared_ptr<const FighterList> fighters();

    int match_ = -1;
    std::vector<std::unique_ptr<Row>> rows_;
    QWidget *rowsHost_ = nullptr;
    QGridLayout *grid_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    EnterMovesOn *enter_ = nullptr;
    QStringListModel *techniques_ = nullptr;
    std::vector<NewFighter> newFighters_;
    std::optional<TTaikaiRec> newEvent_;
    int eventCount_ = 0;
    int lastNumber_ = 0;               // the event's highest match number before the card
    CheckedEdit *nameField_ = nullptr; // the side whose candidates are listed
    std::vector<Pick> candidates_;
    std::shared_ptr<const FighterList> fighters_;
    bool loading_ = false;
    bool saving_ = false;
};

} // namespace movrek::ui
