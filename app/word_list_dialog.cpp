// The word list dialog.
#include "app/word_list_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/manager_dialog.h"
#include "app/manager_services.h"

// Shows the user dictionary's words and keeps no copy beyond the list rows, which FillWordList
// rebuilds from the services at the start and after each deletion. Selecting a word looks it up
// again and puts it, with its pronunciation, into the manager's fields. Both manager and services
// are held by reference and must outlive the dialog.
WordListDialog::WordListDialog(ManagerDialog& manager, ManagerServices& services)
    : QDialog(&manager), manager_(manager), services_(services) {
    setWindowTitle(QStringLiteral("Word List"));
    list_ = new QListWidget(this);
    list_->setSortingEnabled(true);
    auto* label = new QLabel(QStringLiteral("&Words:"), this);
    label->setBuddy(list_);
    delete_ = new QPushButton(QStringLiteral("&Delete"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    // Keeps Enter from pressing Delete by default.
    delete_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(delete_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    connect(list_, &QListWidget::itemSelectionChanged, this, &WordListDialog::OnWordListSelect);
    connect(delete_, &QPushButton::clicked, this, &WordListDialog::OnDeleteUserWord);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    FillWordList();
}

void WordListDialog::FillWordList() {
    // Clearing a list with a selected row would otherwise signal a selection change in the middle
    // of the refill.
    const QSignalBlocker quiet(list_);
    list_->clear();
    const int count = services_.WordCount();
    QByteArray word, pronunciation;
    for (int i = 0; i < count; ++i)
        if (services_.Entry(i, &word, &pronunciation)) list_->addItem(QString::fromLatin1(word));
    // Depends on rows, not on a selection, so OnDeleteUserWord checks for one itself.
    delete_->setEnabled(list_->count() > 0);
}

void WordListDialog::OnWordListSelect() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    const QByteArray word = selected.first()->text().left(99).toLatin1();
    QByteArray stored, pronunciation;
    // The list is sorted, so a row number is no dictionary index: the word, cut to 99 characters,
    // is searched for, and a negative result leaves the manager's fields as they were.
    const int at = services_.FindWord(word);
    if (at >= 0 && services_.Entry(at, &stored, &pronunciation))
        manager_.SetFields(QString::fromLatin1(stored), QString(), QString::fromLatin1(pronunciation));
}

void WordListDialog::OnDeleteUserWord() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    services_.DeleteWord(selected.first()->text().toLatin1());
    FillWordList();
}
