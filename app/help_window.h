// The help window: the HTML help pages of the application and of the pronunciation manager in one
// browser window, opened at a topic. Topic numbers select sections of a page.
#pragma once

#include <QList>

class QWidget;

enum class HelpBook { Application, Manager };

// The contents topic (the top of a page).
inline constexpr int kHelpContents = 0;

// Shows the book at the topic, opening the help window beside `near`'s window, on the screen and
// clear of the windows of keepClear where it can, when it is not open.
void ShowHelp(QWidget* near, HelpBook book, int topic, const QList<const QWidget*>& keepClear = {});
// Closes the help window when it is open.
void CloseHelp();
