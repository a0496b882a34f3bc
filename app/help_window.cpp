// One help window for the process, as a help viewer would be: a text browser on the pages kept
// in the application's resources.
#include "app/help_window.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "app/window_placement.h"

namespace {

// Serves all help requests with one browser window: ShowHelp creates it when there is none and
// otherwise only changes its page, leaving it where the user put it. ShowHelp and CloseHelp share
// the static QPointer, which turns null by itself when closing deletes the window.
QPointer<QTextBrowser>& Window() {
    static QPointer<QTextBrowser> window;
    return window;
}

QUrl PageOf(HelpBook book, int topic) {
    QUrl url(book == HelpBook::Application ? QStringLiteral("qrc:/help/wendlar.html")
                                           : QStringLiteral("qrc:/help/mrvs_en.html"));
    // Topic 1012 asks for the anchor topic1012; the contents topic adds no fragment, so the page
    // opens at its top.
    if (topic != kHelpContents) url.setFragment(QStringLiteral("topic%1").arg(topic));
    return url;
}

}  // namespace

void ShowHelp(QWidget* near, HelpBook book, int topic, const QList<const QWidget*>& keepClear) {
    QPointer<QTextBrowser>& window = Window();
    if (window.isNull()) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Wendlar Help"));
        window->setOpenExternalLinks(false);
        window->resize(520, 480);
        if (near != nullptr)
            MoveBeside(window, near, {PlacementSide::Right, PlacementSide::Left, PlacementSide::Below, PlacementSide::Above},
                       keepClear);
    }
    window->setSource(PageOf(book, topic));
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseHelp() {
    if (!Window().isNull()) Window()->close();
}
