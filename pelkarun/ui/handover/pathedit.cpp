/*
 * Paints a path line edit that, without the focus and when the path is too wide, draws an elided
 * copy itself over the normal frame; elidedPath chooses what to keep and textArea matches the
 * rectangle QLineEdit draws its text in. With the focus, or when the text fits, the base class
 * paints and edits as usual.
 */
#include "pelkarun/ui/handover/pathedit.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace pelkarun {

namespace {
// QLineEdit keeps this many pixels between its frame's contents and the text.
constexpr int kTextMargin = 2;
} // namespace

// Splits at the last slash or backslash, whichever comes later, so mixed separators work; with no
// separator slash is -1, folders is empty and the whole path counts as the name. If the room
// beside the name cannot hold "…/", only the name is elided.
QString elidedPath(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const QString folders = path.left(slash + 1);
    const int nameWidth = metrics.horizontalAdvance(name);
    const int room = width - nameWidth;
    if (folders.isEmpty() || room < metrics.horizontalAdvance(QStringLiteral("…/")))
        return metrics.elidedText(name, Qt::ElideMiddle, width);
    return metrics.elidedText(folders, Qt::ElideMiddle, room) + name;
}

PathLineEdit::PathLineEdit(QWidget *parent) : PathLineEdit(QString(), parent) {}

PathLineEdit::PathLineEdit(const QString &text, QWidget *parent) : QLineEdit(text, parent) {}

bool PathLineEdit::event(QEvent *e)
{
    // The whole path as the tool tip, shown on request: kept out of the widget's hint, which the
    // language files treat as a design text.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty() && !text().isEmpty()) {
        // Only when the widget's own tool tip is empty and there is text; returning true consumes
        // the event.
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), text(), this);
        return true;
    }
    return QLineEdit::event(e);
}

QRect PathLineEdit::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // Takes off the textMargins and kTextMargin on both sides of the style's contents rect, so the
    // elided text sits where QLineEdit puts its own.
    return contents.marginsRemoved(textMargins()).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString PathLineEdit::shownText() const
{
    if (hasFocus())
        return text();
    return elidedPath(text(), fontMetrics(), textArea().width());
}

void PathLineEdit::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    // Non-normal echo modes also go to the base class, so masked text is never drawn in plain.
    if (hasFocus() || shown == text() || echoMode() != QLineEdit::Normal) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textArea(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace pelkarun
