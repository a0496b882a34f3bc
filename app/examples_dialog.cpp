// The examples dialog and its table of symbols and example words.
#include "app/examples_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/manager_dialog.h"

namespace {

// Rows of the three lists, top to bottom: a blank, the symbol, a tab and the example word; the
// heading rows begin with the tab.
constexpr const char* kList1051[] = {" A\thAte", " a\thAt",  " B\tBoB",   " b\thOOp", " C\tCHurCH", " c\tlURe",
                                     " D\tDaD",  " d\tbeHind", " E\thEAt", " e\thEAd", " F\tFiFe",  " f\thOW",
                                     " G\tGaG",  " g\tlORd", " H\tHad",   " I\thIde", " i\thIt",    " J\tJuDGe",
                                     " j\tpaL"};
constexpr const char* kList1048[] = {" K\tCaKe", " k\thAIr", " L\tLuLL",   " l\tlittLE", " M\tMoM",  " N\tNuN",
                                     " n\tcottON", " O\thOpe", " o\thOt",  " P\tPiPe",   " q\tbuTTon", " R\tRoaR",
                                     " r\thARd", " S\tSauCe", " s\tSHuSH", " T\tToT",    " t\tbuTTer", " U\thUge",
                                     " u\thOOk"};
constexpr const char* kList1049[] = {" V\tValVe", " v\thUt",    " W\tWet",  " w\tlAW",   " X\tTHin",  " x\tTHen",
                                     " Y\tYet",   " y\tahOY",   " Z\tZooS", " z\tmeaSure", " ~\tsiNG", " 3\thURt",
                                     " 4\thEAR",  " 5\tfIRE",   " @\tUpon", " |\twishEs", " 1\tPrimary", "\tStress",
                                     " 2\tSecondary", "\tStress"};

constexpr int kSymbolColumn = 1;
constexpr int kExampleTabStop = 18;
// Rows a list shows at least when the screen has no room for all of them.
constexpr int kMinimumRows = 5;

template <size_t N>
void AddRows(QListWidget* list, const char* const (&rows)[N]) {
    for (const char* row : rows) {
        const QString raw = QString::fromLatin1(row);
        const qsizetype tab = raw.indexOf(u'\t');
        // Shown as the symbol and the example word in two columns.
        auto* item = new QListWidgetItem(raw.left(tab).leftJustified(4, u' ') + raw.mid(tab + 1), list);
        item->setData(Qt::UserRole, raw);
    }
}

}  // namespace

ExamplesDialog::ExamplesDialog(ManagerDialog& manager) : QDialog(&manager), manager_(manager) {
    setWindowTitle(QStringLiteral("Examples (Double click to copy)"));
    auto* group = new QGroupBox(QStringLiteral("Valid Pronunciation letters"), this);
    auto* row = new QHBoxLayout(group);
    for (QListWidget*& list : lists_) {
        list = new QListWidget(group);
        list->setFont(QFont(QStringLiteral("monospace")));
        row->addWidget(list);
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { DeselectOtherExampleLists(list); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem* item) {
            DeselectOtherExampleLists(list);
            OnExampleDoubleClick(item);
        });
        // Return on a row copies it as a double click does, rather than closing the dialog.
        list->installEventFilter(this);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(close, 0, Qt::AlignRight);
    InitExamplesDialog();
}

void ExamplesDialog::InitExamplesDialog() {
    AddRows(lists_[0], kList1051);
    AddRows(lists_[1], kList1048);
    AddRows(lists_[2], kList1049);
    // Every row shows without scrolling, the lists side by side at the height of the longest and
    // as wide as the widest row.
    int rows = 0, width = 0;
    for (QListWidget* list : lists_) {
        rows = std::max(rows, list->count());
        width = std::max(width, list->sizeHintForColumn(0));
    }
    // That is the size it opens at; where the screen has no room for it, the lists scroll.
    constexpr int kRowPadding = 8;
    const int frame = 2 * lists_[0]->frameWidth();
    const int rowHeight = lists_[0]->sizeHintForRow(0);
    for (QListWidget* list : lists_) {
        list->setMinimumHeight(kMinimumRows * rowHeight + frame);
        list->setFixedWidth(std::max(kExampleTabStop * 7, width + frame + kRowPadding));
    }
    const int hinted = std::max(lists_[0]->sizeHint().height(), lists_[0]->minimumHeight());
    resize(sizeHint() + QSize(0, std::max(0, rows * rowHeight + frame - hinted)));
}

bool ExamplesDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list == nullptr || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
    if (QListWidgetItem* item = list->currentItem()) {
        DeselectOtherExampleLists(list);
        OnExampleDoubleClick(item);
    }
    return true;
}

void ExamplesDialog::DeselectOtherExampleLists(QListWidget* list) {
    for (QListWidget* other : lists_) {
        if (other == list) continue;
        const QSignalBlocker quiet(other);
        other->clearSelection();
    }
}

void ExamplesDialog::OnExampleDoubleClick(QListWidgetItem* item) {
    const QString raw = item->data(Qt::UserRole).toString();
    // A heading row has no symbol: it begins with the tab.
    if (raw.isEmpty() || raw[0] != u' ' || raw.size() <= kSymbolColumn || raw[kSymbolColumn] == u' ') return;
    const QString field = manager_.PronunciationText().left(kFieldRead);
    if (field.size() >= kFieldRead) return;
    manager_.SetPronunciationText(field + raw[kSymbolColumn]);
}
