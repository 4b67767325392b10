#include "kelvoro/ui/editorlines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kelvoro::editorlines {

namespace {

// A block is one line when the plain text does not break inside it.
bool isOneLine(const QString &blockText)
{
    for (const QChar c : blockText) {
        switch (c.unicode()) {
        case '\n':
        case '\r':
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case 0xfdd0: // frame markers, which the plain text turns into line breaks
        case 0xfdd1: return false;
        default: break;
        }
    }
    return true;
}

struct Located {
    bool mapped = false; // the blocks up to line i are lines
    QTextBlock block;    // line i's block; invalid when there is no line i
};

Located locate(const QTextDocument &doc, int i)
{
    if (i < 0)
        return {true, {}};
    QTextBlock b = doc.firstBlock();
    for (int k = 0; b.isValid(); ++k, b = b.next()) {
        if (!isOneLine(b.text()))
            return {};
        if (k == i) {
            // The text after the last break is a line only when it is not empty.
            if (!b.next().isValid() && b.length() <= 1)
                return {true, {}};
            return {true, b};
        }
    }
    return {true, {}};
}

// Selects [from, to) and hands the cursor to edit. The run's edits are no steps the user can
// undo, as with a text set anew; inside an edit block the cursor skips laying out the line to
// find its x position.
template <typename Edit>
void editWithoutUndo(QTextDocument &doc, int from, int to, Edit &&edit)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    QTextCursor c(&doc);
    c.beginEditBlock();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit(c);
    c.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

} // namespace

std::optional<Line> line(const QTextDocument &doc, int i)
{
    const Located at = locate(doc, i);
    if (!at.mapped)
        return std::nullopt;
    if (!at.block.isValid())
        return Line{};
    // The plain text shows a no-break space as a blank.
    QString text = at.block.text();
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return Line{true, text};
}

std::optional<bool> remove(QTextDocument &doc, int i)
{
    const Located at = locate(doc, i);
    if (!at.mapped)
        return std::nullopt;
    if (!at.block.isValid())
        return false;
    // The line with its break; the last line leaves the break before it, which ends the line
    // in front of it.
    const QTextBlock next = at.block.next();
    const int end = next.isValid() ? next.position() : at.block.position() + at.block.length() - 1;
    editWithoutUndo(doc, at.block.position(), end, [](QTextCursor &c) { c.removeSelectedText(); });
    return true;
}

std::optional<bool> replace(QTextDocument &doc, int i, const QString &text)
{
    if (!isOneLine(text))
        return std::nullopt;
    const Located at = locate(doc, i);
    if (!at.mapped)
        return std::nullopt;
    if (!at.block.isValid())
        return false;
    editWithoutUndo(doc, at.block.position(), at.block.position() + at.block.length() - 1,
                    [&text](QTextCursor &c) { c.insertText(text); });
    return true;
}

} // namespace kelvoro::editorlines
