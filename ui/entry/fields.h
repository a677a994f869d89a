#pragma once
// The fields of the entry forms: a line edit checked as it is typed, what is
// wrong shown beside it and as its tooltip, the field marked; Enter moves on
// to the next field as Tab does.

#include <QLineEdit>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace movrek::ui {

// Marks a field as holding something wrong, or not: its tooltip then says
// what, else gives the field's own hint.
void markProblem(QWidget *w, const std::optional<QString> &problem, const QString &hint);

// A label in the colour of what is wrong, its text wrapped.
QLabel *problemLabel(QWidget *parent);

// The foot of an entry form: what keeps it from being saved, then 保存 and
// 閉じる (which closes the window without saving).
struct EntryFoot {
    QLabel *laProblems;
    QPushButton *bbSave;
    QPushButton *bbClose;
};
EntryFoot addEntryFoot(QWidget *window, QVBoxLayout *layout, const QString &saveHint);

class CheckedEdit : public QLineEdit {
    Q_OBJECT
public:
    using Check = std::function<std::optional<QString>(QStringView)>;
    CheckedEdit(QWidget *parent, QString hint, Check check);

    // The label beside the field that shows what is wrong.
    void setProblemLabel(QLabel *l);
    // What is wrong with the text as typed (the check's, or the one the form
    // set on top of it), or nothing.
    const std::optional<QString> &problem() const { return problem_; }
    void setCheck(Check c);
    // A problem the form finds beyond the field's own check (a fighter not
    // picked from the list); nothing takes it away.
    void setFormProblem(std::optional<QString> p);
    void recheck();

signals:
    // Checked again, after a change of its text.
    void checked();

private:
    Check check_;
    QString hint_;
    QLabel *problemLabel_ = nullptr;
    std::optional<QString> formProblem_;
    std::optional<QString> problem_;
};

// Enter and Return in the fields of a window move on as Tab does; `first`,
// when set, may take the key before (and return true to keep the focus).
class EnterMovesOn : public QObject {
public:
    explicit EnterMovesOn(QObject *parent, std::function<bool(QWidget *)> first = {});
    void watch(QWidget *w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    std::function<bool(QWidget *)> first_;
};

} // namespace movrek::ui
