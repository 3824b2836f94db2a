// The help pages are compiled into the program and shown in a browser window of
// our own; topics and context numbers map onto anchors of the two pages.
#pragma once

#include "core/types.h"

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace kodavci {

// "Contents011" (the Turkish page) and "Contents001" (the English one) name
// whole pages; context numbers 1, 4, 5 and 6 name sections.
QString helpTopicForLanguage(TLanguage language);
QString helpUrlForTopic(const QString &topic);
QString helpUrlForContext(TLanguage language, int context);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    void showUrl(const QString &url);
    // The page and section last opened, as "qrc:/help/help_en.html#context4".
    QString currentUrl() const;

    // One help window for the whole run.
    static HelpWindow *instance();
    // Whether the help window is on the screen (false before it was ever made).
    static bool instanceVisible();
    static void openTopic(const QString &topic);
    static void openContext(TLanguage language, int context);

private:
    // shown inside the screen's available area, no larger than it
    void showFitted();
    QTextBrowser *m_browser;
    QString m_shownUrl;   // the page and section last asked for
};

} // namespace kodavci
