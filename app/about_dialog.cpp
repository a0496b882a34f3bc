// The About box.
#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "app/speaker_icon.h"

// Builds the whole box in its constructor: an icon beside two lines of text, and below them an OK
// button that closes the dialog through accept. Each widget has this dialog as its parent, so Qt
// deletes them together with it.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Wendlar"));
    auto* icon = new QLabel(this);
    icon->setPixmap(SpeakerIcon().pixmap(48, 48));
    auto* text = new QLabel(QStringLiteral("Wendlar Text-to-Speech Converter Version 1.0\n"
                                           "Uses the Solvane speech engine of Marvessa."),
                            this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}
