#pragma once
// The forms of the 編集 menu for one record: 大会の追加 (an event), 選手の追加
// (a fighter), 所属の追加 (an affiliation), each also opened by 修正 on a
// record to correct it. 保存 is enabled while every field is right.

#include "ui/entry/editors.h"
#include "ui/kit/form.h"

class QLabel;
class QPushButton;

namespace movrek::ui {

class TfmRecordE : public Form {
    Q_OBJECT
public:
    // The window takes the editor.
    TfmRecordE(Registry &forms, const QString &name, RecordEditor *editor);
    ~TfmRecordE() override;

    // A new record (-1) or record n to correct; shows the window in front.
    void DataSet(int n);
    void bbSaveClick();
    // The record files changed: the form checks what was typed again.
    void recordsChanged();
    int recordNumber() const { return record_; }
    RecordEditor *editor() const { return editor_; }

    QLabel *laProblems = nullptr;
    QPushButton *bbSave = nullptr;
    QPushButton *bbClose = nullptr;

private:
    void updateSave();
    QString title(bool correcting) const;

    RecordEditor *editor_;
    QString name_;
    int record_ = -1;
};

// 大会の追加 / 大会の修正.
class TfmTaikaiE : public TfmRecordE {
    Q_OBJECT
public:
    explicit TfmTaikaiE(Registry &forms);
    EventEditor &fields() const;
};

// 選手の追加 / 選手の修正.
class TfmBatlerE : public TfmRecordE {
    Q_OBJECT
public:
    explicit TfmBatlerE(Registry &forms);
    FighterEditor &fields() const;
};

// 所属の追加 / 所属の修正.
class TfmTarsaE : public TfmRecordE {
    Q_OBJECT
public:
    explicit TfmTarsaE(Registry &forms);
    TarsaEditor &fields() const;
};

} // namespace movrek::ui
