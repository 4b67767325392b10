// The message table: the lines of the hidden memo Memo2, addressed by the Msg constants.
#include "pelkarun/ui/mainwindow/tform1.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace pelkarun {

QString TForm1::messageText(int index) const
{
    if (index < 0 || index >= m_messageCount)
        return QString();
    return Memo2->document()->findBlockByNumber(index).text();
}

void TForm1::replaceMessageTable(const QStringList &lines)
{
    // One block per line; an empty table holds no line at all.
    Memo2->setPlainText(lines.join(QLatin1Char('\n')));
    m_messageCount = int(lines.size());
}

} // namespace pelkarun
