#pragma once
// The script's lines read and changed in the editor's document block by block, so that a step
// touches only its own line instead of taking the whole text apart and setting it again. A line
// is what ScriptLines makes of the editor's plain text; a block stands for exactly one line
// unless it holds a line or paragraph separator (the plain text breaks there). Every function
// answers nullopt when the blocks up to the line do not map to lines; the caller then works on
// the whole text.
#include <QString>
#include <optional>

class QTextDocument;

namespace kelvoro::editorlines {

struct Line {
    bool exists = false; // the script has this line
    QString text;
};

std::optional<Line> line(const QTextDocument &doc, int i);
// Removes line i; false when there is none.
std::optional<bool> remove(QTextDocument &doc, int i);
// Replaces line i with text (no line break in it); false when there is none.
std::optional<bool> replace(QTextDocument &doc, int i, const QString &text);

} // namespace kelvoro::editorlines
