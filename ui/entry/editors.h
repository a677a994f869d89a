#pragma once
// The editing part of the entry forms, one per kind of record: the typed
// fields of an event, a fighter or an affiliation, checked as they are
// typed. A form of the 編集 menu shows one, and so does the small dialog that
// adds a record on the spot (所属の追加 in the fighter form, 選手の追加 and
// 新しい大会 in the card of matches).

#include "core/base/records.h"
#include "core/store/entry.h"

#include "ui/kit/registry.h"

#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace movrek::ui {

class CheckedEdit;

class RecordEditor : public QWidget {
    Q_OBJECT
public:
    RecordEditor(Registry &forms, QWidget *parent);

    // Record n's fields, from its record file; -1: a new record, empty.
    virtual void load(int n) = 0;
    // Puts what was typed into the batch: a new record (and what it needs
    // that is new as well), or record n corrected.
    virtual void addTo(EntryBatch &batch, int n) const = 0;
    // The record files changed (an entry saved or taken back, an import):
    // the lists read again, what was typed kept.
    virtual void recordsChanged() {}
    // Every field as its check wants it.
    bool fieldsRight() const;
    QWidget *firstField() const;
    const QList<CheckedEdit *> &fields() const { return fields_; }
    Registry &forms() const { return forms_; }

signals:
    void changed();

protected:
    // A field on row `row` of the grid: its label (with the accelerator),
    // the edit, and the problem beside it.
    CheckedEdit *addField(QGridLayout *grid, int row, const QString &label, const QString &hint,
                          std::function<std::optional<QString>(QStringView)> check);

private:
    Registry &forms_;
    QList<CheckedEdit *> fields_;
};

class TarsaEditor : public RecordEditor {
    Q_OBJECT
public:
    TarsaEditor(Registry &forms, QWidget *parent);
    void load(int n) override;
    void addTo(EntryBatch &batch, int n) const override;
    TTarsaRec record() const;
    void setName(const QString &name);

    CheckedEdit *edName = nullptr;

private:
    TTarsaRec base_{};
};

class EventEditor : public RecordEditor {
    Q_OBJECT
public:
    EventEditor(Registry &forms, QWidget *parent);
    void load(int n) override;
    void addTo(EntryBatch &batch, int n) const override;
    TTaikaiRec record() const;

    CheckedEdit *edYear = nullptr;
    CheckedEdit *edMonth = nullptr;
    CheckedEdit *edDay = nullptr;
    CheckedEdit *edKaijo = nullptr;
    CheckedEdit *edName = nullptr;
    CheckedEdit *edShortName = nullptr;

private:
    TTaikaiRec base_{};
};

// A fighter not yet saved, with the affiliation added for it on the spot.
struct NewFighter {
    TBatlerRec fighter{};
    std::optional<TTarsaRec> tarsa;
    // Into the batch, the affiliation first; the fighter's number.
    std::int64_t addTo(EntryBatch &batch) const;
};

class FighterEditor : public RecordEditor {
    Q_OBJECT
public:
    FighterEditor(Registry &forms, QWidget *parent);
    void load(int n) override;
    void addTo(EntryBatch &batch, int n) const override;
    NewFighter newFighter() const;
    void setName(const QString &name);
    void recordsChanged() override;
    // 所属の追加: a new affiliation, picked for the fighter.
    void bbTarsaAddClick();

    CheckedEdit *edNipName = nullptr;
    CheckedEdit *edIndexName = nullptr;
    CheckedEdit *edAlpName = nullptr;
    QComboBox *cbTarsa = nullptr;
    QPushButton *bbTarsaAdd = nullptr;
    CheckedEdit *edBirthYear = nullptr;
    CheckedEdit *edBirthMonth = nullptr;
    CheckedEdit *edBirthDay = nullptr;
    CheckedEdit *edBiko = nullptr;

private:
    void fillTarsa(int current);
    TBatlerRec base_{};
    std::optional<TTarsaRec> newTarsa_;
    int tarsaCount_ = 0;
};

// The small dialog that adds a record on the spot: the editor, and 追加 and
// キャンセル. True when 追加 was pressed (with every field right).
bool addOnTheSpot(QWidget *parent, const QString &title, RecordEditor &editor);

// What still keeps a batch from being saved, a line each.
QStringList problemLines(const EntryBatch &batch);

} // namespace movrek::ui
