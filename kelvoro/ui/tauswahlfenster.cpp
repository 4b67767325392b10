/*
 * A modal list dialog. choose fills the list with the options' lines, clears the previous choice
 * and runs the dialog. A click on a line, or OK, stores the value part of the current line and
 * accepts, so choose returns that value. OK with no line selected, or closing the dialog, returns
 * nullopt.
 */
#include "kelvoro/ui/tauswahlfenster.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvoro {

TAuswahlfenster::TAuswahlfenster(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Auswahlfenster"));
    setWindowTitle(QStringLiteral("Treffen Sie eine Auswahl"));
    auto *layout = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(ListBox1, 1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(320, 240);
    connect(ListBox1, &QListWidget::itemClicked, this, &TAuswahlfenster::ListBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TAuswahlfenster::ListBox1Click);
}

void TAuswahlfenster::ListBox1Click()
{
    if (QListWidgetItem *item = ListBox1->currentItem()) {
        // The value is what follows the line's first tab.
        const QString line = item->text();
        // A line without a tab makes indexOf return -1, so the whole line is the value.
        // "Red<TAB>r" gives "r".
        m_chosen = line.mid(line.indexOf(QLatin1Char('\t')) + 1);
    }
    accept();
}

std::optional<QString> TAuswahlfenster::choose(const QList<ChooserOption> &options)
{
    ListBox1->clear();
    for (const ChooserOption &o : options)
        ListBox1->addItem(o.line());
    // Without this reset, a dialog closed without a choice would return the previous call's value.
    m_chosen.reset();
    exec();
    return m_chosen;
}

} // namespace kelvoro
