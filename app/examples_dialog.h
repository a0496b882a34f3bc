// The examples of the pronunciation manager: every pronunciation symbol with an example word whose
// capitals mark its sound, in three lists. A double click, or Return on the current row, appends
// the row's symbol to the manager's Pronunciation field; the "Stress" heading rows append nothing.
#pragma once

#include <QDialog>

class ManagerDialog;
class QListWidget;
class QListWidgetItem;

class ExamplesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExamplesDialog(ManagerDialog& manager);

    QListWidget* List(int i) const { return lists_[i]; }

    // The longest Pronunciation field that still takes a symbol is one shorter than this.
    static constexpr int kFieldRead = 69;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitExamplesDialog();
    void DeselectOtherExampleLists(QListWidget* list);
    void OnExampleDoubleClick(QListWidgetItem* item);

    ManagerDialog& manager_;
    QListWidget* lists_[3];
};
