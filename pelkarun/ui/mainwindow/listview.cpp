// The list view: the tip list and its results, switching between the rows and the list, the list
// check, the selection link, the external editor and the two tip list files.
#include "pelkarun/core/tips/tiplist.h"
#include "pelkarun/ui/mainwindow/fileopening.h"
#include "pelkarun/ui/mainwindow/tform1.h"

#include "platform/prompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QToolButton>

namespace pelkarun {

namespace {
// The list lines are TAB-separated; the lists set their tab stops 20 dialog units apart
// (five average characters), so that a whole tip fits the list's width.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, widget) + 1;
        QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
        textOption.setWrapMode(QTextOption::NoWrap);
        textOption.setTabStopDistance(5.0 * opt.fontMetrics.averageCharWidth());
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(opt.rect.adjusted(margin, 0, -margin, 0)), text, textOption);
        painter->restore();
    }
};
} // namespace

void TForm1::wireListView()
{
    for (QListWidget *list : {Gewinnzahlen, Gewinne}) {
        list->setItemDelegate(new TabStopDelegate(list));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    connect(Standardansicht, &QAbstractButton::clicked, this,
            [this] { StandardansichtClick(Standardansicht); });
    connect(Listenansicht, &QAbstractButton::clicked, this,
            [this] { ListenansichtClick(Listenansicht); });
    connect(SpeedButton28, &QAbstractButton::clicked, this,
            [this] { SpeedButton28Click(SpeedButton28); });
    connect(Gewinnzahlen, &QListWidget::itemPressed, this,
            [this] { GewinnzahlenMouseDown(Gewinnzahlen); });
    connect(Gewinnzahlen, &QListWidget::currentRowChanged, this,
            [this] { GewinnzahlenClick(Gewinnzahlen); });
    connect(Gewinne, &QListWidget::itemPressed, this, [this] { GewinneMouseDown(Gewinne); });
    connect(Gewinne, &QListWidget::currentRowChanged, this, [this] { GewinneClick(Gewinne); });
}

QStringList TForm1::tipListLines() const
{
    QStringList lines;
    lines.reserve(Gewinnzahlen->count());
    for (int i = 0; i < Gewinnzahlen->count(); ++i)
        lines.append(Gewinnzahlen->item(i)->text());
    return lines;
}

void TForm1::setTipListLines(const QStringList &lines)
{
    // Refilling is no click: the other list keeps its selection.
    const QSignalBlocker quiet(Gewinnzahlen);
    Gewinnzahlen->clear();
    Gewinnzahlen->addItems(lines);
    // The user replaced the list (a tip file, an external edit): that is what closing keeps.
    m_tipListLoaded = true;
    m_tipListEmptiedByUser = lines.isEmpty();
}

bool TForm1::loadSavedTipList()
{
    if (m_tipListLoaded)
        return true;
    const QString path = tipListPath();
    if (QFileInfo::exists(path)) {
        QString error;
        const auto saved = readTipListFile(path, &error);
        if (!saved) {
            platform::prompter().error(error);
            return false;
        }
        const QStringList collected = tipListLines();
        const QSignalBlocker quiet(Gewinnzahlen);
        Gewinnzahlen->clear();
        Gewinnzahlen->addItems(*saved + collected);
    }
    m_tipListLoaded = true;
    return true;
}

void TForm1::StandardansichtClick(QObject *) { setListMode(false); }

void TForm1::appendFilledRowsToList()
{
    for (int row = 1; row <= 12; ++row)
        if (!tipEdit(row, 1)->text().isEmpty())
            Gewinnzahlen->addItem(tipListLine(tipRowTexts(row)));
}

void TForm1::ListenansichtClick(QObject *Sender)
{
    setListMode(true);
    loadSavedTipList();
    auto &ask = platform::prompter();
    if (ask.ask(messageText(Msg::TransferTipsTitle), messageText(Msg::TransferTipsQuestion),
                platform::Yes | platform::No, platform::Icon::Question)
        == platform::Yes) {
        if (ask.ask(messageText(Msg::ClearListTitle), messageText(Msg::ClearListQuestion),
                    platform::Yes | platform::No, platform::Icon::Question)
            == platform::Yes) {
            const QSignalBlocker quiet(Gewinnzahlen);
            Gewinnzahlen->clear();
            m_tipListEmptiedByUser = true;
        }
        appendFilledRowsToList();
    }
    Listengewinncheck(Sender);
}

void TForm1::ListenansichtOhneClick(QObject *Sender)
{
    setListMode(true);
    loadSavedTipList();
    appendFilledRowsToList();
    Listengewinncheck(Sender);
}

int TForm1::Listengewinncheck(QObject *)
{
    const QStringList lines = tipListLines();
    const ListCheck check = checkTipList(DrawView(Zahl.data() + 1, 8), lines);
    {
        // Refilling the results is no click: the tip list keeps its selection.
        const QSignalBlocker quiet(Gewinne);
        Gewinne->clear();
        Gewinne->addItems(check.results);
    }
    Statistik = check.statistik;
    // The result fields hold the last line's comparison, as after any Zettelcheck.
    if (!lines.isEmpty()) {
        const TipTexts t = readTipListLine(lines.last());
        Zettelcheck(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
    }
    if (check.anyWin)
        playWinSound();
    return check.best;
}

void TForm1::linkListSelection(QListWidget *from, QListWidget *to)
{
    // Setting the other list's row fires its own change signal; it must not echo back.
    if (m_linkingSelection)
        return;
    m_linkingSelection = true;
    const int row =
        from->currentItem() && from->currentItem()->isSelected() ? from->currentRow() : -1;
    if (row >= 0 && row < to->count())
        to->setCurrentRow(row);
    else
        to->clearSelection();
    m_linkingSelection = false;
}

void TForm1::GewinnzahlenClick(QObject *) { linkListSelection(Gewinnzahlen, Gewinne); }
void TForm1::GewinnzahlenMouseDown(QObject *) { linkListSelection(Gewinnzahlen, Gewinne); }
void TForm1::GewinneClick(QObject *) { linkListSelection(Gewinne, Gewinnzahlen); }
void TForm1::GewinneMouseDown(QObject *) { linkListSelection(Gewinne, Gewinnzahlen); }

QString TForm1::tipListPath() const { return Home + kTipListFile; }

void TForm1::SpeedButton28Click(QObject *)
{
    const QString path = tipListPath();
    QString error;
    if (!writeTipListFile(path, tipListLines(), &error)) {
        platform::prompter().error(error);
        return;
    }
    // The file goes to the editor as one argument. After a failed start there is no edit to
    // read back: the user was told, and nothing is asked.
    if (!editFileForUser(path))
        return;
    if (platform::prompter().ask(messageText(Msg::ReloadTipListTitle),
                                 messageText(Msg::ReloadTipListQuestion),
                                 platform::Yes | platform::No, platform::Icon::Question)
        != platform::Yes)
        return;
    const auto lines = readTipListFile(path, &error);
    if (!lines) {
        platform::prompter().error(error);
        return;
    }
    setTipListLines(*lines);
}

} // namespace pelkarun
