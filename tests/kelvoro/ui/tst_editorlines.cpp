// The script's lines read and changed block by block in the editor's document: every answer
// must be what taking the whole plain text apart gives, and a text whose blocks are not its
// lines is left to the whole-text way. The run's repaints of the editor are paced to frames.
#include "kelvoro/core/scriptlogic.h"
#include "kelvoro/ui/editorlines.h"
#include "kelvoro/ui/repaintpacer.h"
#include "support/waiting.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace kelvoro;

class TestEditorLines : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one line") << "A";
        QTest::newRow("one line, line end") << "A\n";
        QTest::newRow("two lines") << "A\nB";
        QTest::newRow("two lines, line end") << "A\nB\n";
        QTest::newRow("one empty line") << "\n";
        QTest::newRow("two empty lines") << "\n\n";
        QTest::newRow("empty line inside") << "A\n\nB";
        QTest::newRow("empty line at the end") << "A\n\n";
        QTest::newRow("empty line first") << "\nA";
        QTest::newRow("CR LF and CR") << "A\r\nB\rC\r\n";
        QTest::newRow("no-break space") << QString::fromUtf8("A\u00a0B\nC\n");
        QTest::newRow("blanks kept") << "  A  \n\tB\n";
    }
    void sameAsTheWholeText()
    {
        QFETCH(QString, text);
        const auto fresh = [&text] {
            auto doc = std::make_unique<QTextDocument>();
            doc->setPlainText(text);
            return doc;
        };
        const ScriptLines whole(fresh()->toPlainText());
        for (int i = -1; i <= whole.count() + 1; ++i) {
            const QByteArray at = "line " + QByteArray::number(i);
            const bool exists = i >= 0 && i < whole.count();

            const auto doc = fresh();
            const auto l = editorlines::line(*doc, i);
            QVERIFY2(l, at);
            QVERIFY2(l->exists == exists, at);
            QVERIFY2(l->text == (exists ? whole.line(i) : QString()), at);

            ScriptLines removed = whole;
            removed.removeLine(i);
            const auto r = fresh();
            QVERIFY2(editorlines::remove(*r, i) == std::optional<bool>(exists), at);
            QVERIFY2(ScriptLines(r->toPlainText()).lines() == removed.lines(), at);

            ScriptLines replaced = whole;
            replaced.setLine(i, QStringLiteral("WARTEZEIT:2"));
            const auto p = fresh();
            QVERIFY2(editorlines::replace(*p, i, QStringLiteral("WARTEZEIT:2"))
                         == std::optional<bool>(exists),
                     at);
            QVERIFY2(ScriptLines(p->toPlainText()).lines() == replaced.lines(), at);
        }
    }

    // A line separator (Shift+Enter) breaks the plain text inside a block: from that block on,
    // blocks are no lines, and the document is left as it was.
    void blocksThatAreNoLinesAreLeftToTheWholeText()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("A\nB") + QChar(QChar::LineSeparator)
                         + QStringLiteral("C\nD"));
        const QString before = doc.toPlainText();
        QCOMPARE(editorlines::line(doc, 0)->text, QStringLiteral("A"));
        QVERIFY(!editorlines::line(doc, 1));
        QVERIFY(!editorlines::line(doc, 2));
        QVERIFY(!editorlines::remove(doc, 1));
        QVERIFY(!editorlines::replace(doc, 2, QStringLiteral("x")));
        QCOMPARE(doc.toPlainText(), before);
        // A new text with a line break in it is no single line either.
        QVERIFY(!editorlines::replace(doc, 0, QStringLiteral("x\ny")));
        QCOMPARE(doc.toPlainText(), before);
        QVERIFY(editorlines::remove(doc, 0).value());
        QCOMPARE(doc.toPlainText(), QStringLiteral("B\nC\nD"));
    }

    // The caret stays on the text it was on; the run's edits leave nothing the user could undo,
    // so no undo brings a finished line back.
    void caretStaysAndNothingToUndo()
    {
        QPlainTextEdit editor;
        editor.setPlainText(QStringLiteral("eins\nzwei\ndrei\nvier"));
        QTextCursor typing = editor.textCursor();
        typing.movePosition(QTextCursor::End);
        typing.insertText(QStringLiteral("!")); // the user's own step
        QVERIFY(editor.document()->isUndoAvailable());
        QTextCursor caret = editor.textCursor();
        caret.setPosition(editor.document()->findBlockByNumber(2).position() + 2);
        editor.setTextCursor(caret);

        QVERIFY(editorlines::remove(*editor.document(), 0).value());
        QVERIFY(editorlines::replace(*editor.document(), 0, QStringLiteral("WARTEZEIT:1")).value());
        QCOMPARE(editor.toPlainText(), QStringLiteral("WARTEZEIT:1\ndrei\nvier!"));
        QCOMPARE(editor.textCursor().block().text(), QStringLiteral("drei"));
        QCOMPARE(editor.textCursor().positionInBlock(), 2);
        QVERIFY(!editor.document()->isUndoAvailable());
        editor.undo();
        QCOMPARE(editor.toPlainText(), QStringLiteral("WARTEZEIT:1\ndrei\nvier!"));
    }

    // Changes within a frame of the last shown one are made with the painting held, and one
    // repaint shows them; a pacer that is switched off lets the widget paint at once.
    void repaintsArePacedWhileActive()
    {
        QWidget widget;
        RepaintPacer pacer(&widget, 60000);
        pacer.aboutToChange();
        QVERIFY(widget.updatesEnabled()); // off: nothing is held
        pacer.setActive(true);
        pacer.aboutToChange(); // the first change is shown at once
        QVERIFY(widget.updatesEnabled());
        pacer.aboutToChange();
        QVERIFY(pacer.holding());
        QVERIFY(!widget.updatesEnabled());
        pacer.aboutToChange();
        QVERIFY(!widget.updatesEnabled());
        pacer.setActive(false);
        QVERIFY(!pacer.holding());
        QVERIFY(widget.updatesEnabled());

        RepaintPacer quick(&widget, 30);
        quick.setActive(true);
        quick.aboutToChange();
        quick.aboutToChange();
        QVERIFY(!widget.updatesEnabled());
        WAIT_VERIFY(widget.updatesEnabled(), 5000); // the frame is over
        QVERIFY(!quick.holding());
    }
};

QTEST_MAIN(TestEditorLines)
#include "tst_editorlines.moc"
