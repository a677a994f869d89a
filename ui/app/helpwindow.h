#pragma once
// The help window: the help document that ships beside the program, with its
// list of topics.

#include "kit/form.h"

class QListWidget;
class QSplitter;
class QTextBrowser;

namespace movrek::ui {

class HelpWindow : public Form {
    Q_OBJECT
public:
    explicit HelpWindow(Registry &forms);
    ~HelpWindow() override;

    // Shows the window at the list of topics.
    void showTopics();
    // Topic titles in document order.
    QStringList topics() const;
    QTextBrowser *browser() const { return browser_; }
    QListWidget *topicList() const { return list_; }

private:
    void load();
    void fitTopics();

    QSplitter *split_ = nullptr;
    QListWidget *list_ = nullptr;
    QTextBrowser *browser_ = nullptr;
    QStringList anchors_;
    bool loaded_ = false;
};

} // namespace movrek::ui
