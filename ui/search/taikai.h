#pragma once
// 大会名検索: every event by date and short name.

#include "ui/kit/form.h"

class QListWidget;
class QPushButton;

namespace movrek::ui {

class TfmTaikai : public Form {
    Q_OBJECT
public:
    explicit TfmTaikai(Registry &forms);
    ~TfmTaikai() override;

    // Creation: place, the list from TK.Dat, "TopIndex", bbGo disabled.
    void FormCreate();
    // The list from TK.Dat as it is now, scrolled as it was.
    void ListSet();

    void lbTaikaiClick();
    void bbGoClick(); // also a double-click on the list

    QListWidget *lbTaikai = nullptr;
    QPushButton *bbGo = nullptr;
    QPushButton *bbClose = nullptr;

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    // Makes line topIndex_ the first the list shows.
    void showTopIndex();

    bool created_ = false; // FormCreate has read the place and "TopIndex"
    bool shown_ = false;   // the window has been shown
    int topIndex_ = 0;     // "TopIndex" as read
};

} // namespace movrek::ui
