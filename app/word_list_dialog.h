// The word list of the pronunciation manager: the words of the user dictionary in a sorted list.
// Selecting one loads it with its pronunciation into the manager's fields; Delete removes it.
#pragma once

#include <QDialog>

class ManagerDialog;
class ManagerServices;
class QListWidget;
class QPushButton;

class WordListDialog : public QDialog {
    Q_OBJECT
public:
    WordListDialog(ManagerDialog& manager, ManagerServices& services);

    // Shows the dictionary's words again; Delete is enabled only when there are any.
    void FillWordList();

    QListWidget* List() const { return list_; }
    QPushButton* DeleteButton() const { return delete_; }

public slots:
    void OnWordListSelect();
    void OnDeleteUserWord();

private:
    ManagerDialog& manager_;
    ManagerServices& services_;
    QListWidget* list_;
    QPushButton* delete_;
};
