#pragma once
// The help window: the help document that ships beside the program, with its
// list of topics.

#include "ui/kit/form.h"

class QListWidget;
class QSplitter;
class QTextBrowser;

namespace movrek::ui {

class HelpWindow : public Form {
    Q_OBJECT
public:
    // With an owner, a window of the owner's: a modal dialog blocks every
    // window but its own, so its help is one of them, and goes with it. Only
    // the program's own help window keeps its place.
    explicit HelpWindow(Registry &forms, QWidget *owner = nullptr);
    ~HelpWindow() override;

    // Shows the window at the list of topics.
    void showTopics();
    // Shows the window at a topic (the anchor of its heading), chosen in the
    // list, with the keyboard in the text.
    void showTopic(const QString &anchor);
    // The anchor of the topic chosen in the list; empty when none is.
    QString currentTopic() const;
    // Topic titles in document order.
    QStringList topics() const;
    QTextBrowser *browser() const { return browser_; }
    QListWidget *topicList() const { return list_; }

private:
    void load();
    void fitTopics();
    void bringToFront();

    QSplitter *split_ = nullptr;
    QListWidget *list_ = nullptr;
    QTextBrowser *browser_ = nullptr;
    QStringList anchors_;
    bool loaded_ = false;
};

} // namespace movrek::ui
