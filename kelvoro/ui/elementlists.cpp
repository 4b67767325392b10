/*
 * Fills the frame list and the form, field and link memos from answers to page bridge calls, and
 * turns clicks in them into focus requests or script lines inserted in the editor. refresh reads
 * the whole document; choosing a frame or a form narrows the lists with further calls, and a read
 * that fails falls back to the whole source. Each call bumps m_generation, and its answer is
 * dropped when a newer call has started or the object is gone. A timer polls the element under the
 * mouse in design mode for the status bar, and menu actions fetch the body source, an element dump
 * saved to a file, or a report on one element.
 */
#include "kelvoro/ui/elementlists.h"

#include "kelvoro/ui/pagebridge.h"
#include "kelvoro/ui/tauswahlfenster.h"
#include "platform/prompter.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QJsonArray>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWebEngineView>

namespace kelvoro {

namespace {

// The status line shows one line of at most this many characters.
constexpr int kDesignLineChars = 2000;

// Maps the one-letter kind sent by the page to InspectedKind; any other letter, the empty one
// included, gives nullopt, and elementsOf skips that entry.
std::optional<InspectedKind> kindOf(const QString &letter)
{
    if (letter == QLatin1String("L"))
        return InspectedKind::Link;
    if (letter == QLatin1String("I"))
        return InspectedKind::Input;
    if (letter == QLatin1String("S"))
        return InspectedKind::Select;
    if (letter == QLatin1String("F"))
        return InspectedKind::Form;
    if (letter == QLatin1String("R"))
        return InspectedKind::IFrame;
    if (letter == QLatin1String("M"))
        return InspectedKind::Frame;
    return std::nullopt;
}

// Reads a list of maps in order. Entries with an unknown kind are left out; missing keys give an
// empty string, 0 or false, as the QVariant conversions do.
QList<InspectedElement> elementsOf(const QVariant &list)
{
    QList<InspectedElement> out;
    for (const QVariant &v : list.toList()) {
        const QVariantMap m = v.toMap();
        const auto kind = kindOf(m.value(QStringLiteral("kind")).toString());
        if (!kind)
            continue;
        InspectedElement e;
        e.kind = *kind;
        e.index = m.value(QStringLiteral("index")).toInt();
        e.documentIndex = m.value(QStringLiteral("docIndex")).toInt();
        e.name = m.value(QStringLiteral("name")).toString();
        e.text = m.value(QStringLiteral("text")).toString();
        e.password = m.value(QStringLiteral("password")).toBool();
        out.append(e);
    }
    return out;
}

// One line per element in list order, so line n of the memo is element n of the list that the
// click handlers index.
void showLines(QPlainTextEdit *memo, const QList<InspectedElement> &items)
{
    QStringList lines;
    for (const InspectedElement &e : items)
        lines.append(elementListLine(e));
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

// CRLF is replaced first, so it becomes one blank, not two: "a\r\nb" gives "a b". The result is
// then cut to kDesignLineChars characters.
QString oneLine(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s.left(kDesignLineChars);
}

} // namespace

// The chooser dialog is created with dialogParent as its parent. The memos become read-only but
// selectable, and their viewports are filtered so that clicks map to lines. The design timer
// starts at once; designLineTick checks design mode itself.
ElementLists::ElementLists(QListWidget *listBox1, QPlainTextEdit *memo3, QPlainTextEdit *memo4,
                           QPlainTextEdit *memo5, QPlainTextEdit *editor, QPlainTextEdit *memo2,
                           ElementListHooks hooks, QWidget *dialogParent)
    : QObject(dialogParent), m_frameList(listBox1), m_formMemo(memo3), m_fieldMemo(memo4),
      m_linkMemo(memo5), m_editor(editor), m_sourceMemo(memo2), m_hooks(std::move(hooks)),
      m_chooser(new TAuswahlfenster(dialogParent))
{
    for (QPlainTextEdit *memo : {m_formMemo, m_fieldMemo, m_linkMemo}) {
        memo->setReadOnly(true);
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The filter sits on the viewport, because a plain text edit receives its mouse events
        // there and not on the widget.
        memo->viewport()->installEventFilter(this);
    }
    connect(m_frameList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListBox1Click(m_frameList->row(item)); });
    m_designTimer = new QTimer(this);
    m_designTimer->setInterval(kDesignLineMs);
    connect(m_designTimer, &QTimer::timeout, this, &ElementLists::designLineTick);
    m_designTimer->start();
}

ElementLists::~ElementLists() = default;

QWebEnginePage *ElementLists::documentPage() const
{
    // Null when the hook or the view is missing; the bridge calls below pass this page on as it
    // is.
    QWebEngineView *view = m_hooks.documentView ? m_hooks.documentView() : nullptr;
    return view ? view->page() : nullptr;
}

bool ElementLists::eventFilter(QObject *watched, QEvent *event)
{
    QPlainTextEdit *memo = nullptr;
    for (QPlainTextEdit *m : {m_formMemo, m_fieldMemo, m_linkMemo})
        if (watched == m->viewport())
            memo = m;
    // Only left-button releases and double clicks on the three memos are handled. Every event
    // still goes on to the base filter, so selecting text keeps working.
    if (!memo
        || (event->type() != QEvent::MouseButtonRelease
            && event->type() != QEvent::MouseButtonDblClick))
        return QObject::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    // The line is the text block under the click; with one element per line, this is the element's
    // index in the matching list.
    const int line = memo->cursorForPosition(mouse->position().toPoint()).blockNumber();
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The release that ends a double click is no click of its own.
        m_doubleClickTime = mouse->timestamp();
        // Only the field and link memos act on a double click; a double click on the form memo
        // only marks the release that follows.
        m_skipRelease = true;
        if (memo == m_fieldMemo)
            Memo4DblClick(line);
        else if (memo == m_linkMemo)
            Memo5DblClick(line);
    } else if (m_skipRelease
               && mouse->timestamp() - m_doubleClickTime
                      < quint64(QApplication::doubleClickInterval())) {
        m_skipRelease = false;
    } else if (memo == m_formMemo) {
        Memo3Click(line);
    } else if (memo == m_fieldMemo) {
        Memo4Click(line);
    } else {
        Memo5Click(line);
    }
    return QObject::eventFilter(watched, event);
}

void ElementLists::BrowserDocumentComplete()
{
    // The lists follow each loaded document only while design mode is on.
    if (m_hooks.designMode && m_hooks.designMode())
        refresh();
}

void ElementLists::refresh()
{
    QWebEngineView *view = m_hooks.browserView ? m_hooks.browserView() : nullptr;
    if (!view)
        return;
    // The form and the frame are cleared before the page is asked, so later clicks and inserted
    // lines work on the whole document.
    m_formular.clear();
    if (m_hooks.setFrame)
        m_hooks.setFrame(QString());
    // Bumping the generation makes the answers of earlier calls stale; only this call's answer,
    // with no newer call started, fills the lists, and a failed call leaves them empty.
    const quint64 generation = ++m_generation;
    QPointer<ElementLists> self(this);
    PageBridge::call(view->page(), QStringLiteral("inspectDocument"), {},
                     [self, generation](const BridgeResult &r) {
                         if (!self || generation != self->m_generation)
                             return;
                         self->m_frames.clear();
                         self->m_forms.clear();
                         self->m_fields.clear();
                         self->m_links.clear();
                         if (r.ok)
                             self->fillLists(r.value, Fill::All);
                         self->showLists();
                     });
}

// Appends without clearing, so callers clear the lists first. Fill::WithoutFrames leaves the frame
// list as it was, so choosing a frame does not replace the rows being chosen from.
void ElementLists::fillLists(const QVariant &answer, Fill fill)
{
    for (const InspectedElement &e : elementsOf(answer)) {
        switch (e.kind) {
        case InspectedKind::Link: m_links.append(e); break;
        case InspectedKind::Input:
        case InspectedKind::Select: m_fields.append(e); break;
        case InspectedKind::Form: m_forms.append(e); break;
        case InspectedKind::IFrame:
        case InspectedKind::Frame:
            if (fill == Fill::All)
                m_frames.append(e);
            break;
        }
    }
}

// Rebuilds the frame list and all three memos from the stored lists and emits listsChanged, also
// when m_frames did not change.
void ElementLists::showLists()
{
    m_frameList->clear();
    for (const InspectedElement &e : std::as_const(m_frames))
        m_frameList->addItem(elementListLine(e));
    showLines(m_formMemo, m_forms);
    showLines(m_fieldMemo, m_fields);
    showLines(m_linkMemo, m_links);
    emit listsChanged();
}

void ElementLists::ListBox1Click(int row)
{
    // A valid row sets the frame by its parsed name or, without a name, by the row number (unnamed
    // row 2 gives frame "2"). An invalid row goes straight to the fallback.
    const bool chosen = row >= 0 && row < m_frames.size();
    if (chosen) {
        const ParsedElementListLine p = parseElementListLine(elementListLine(m_frames.at(row)));
        if (m_hooks.setFrame)
            m_hooks.setFrame(p.hasName() ? p.name : QString::number(row));
    }
    const quint64 generation = ++m_generation;
    QPointer<ElementLists> self(this);
    // The fallback uses self without a check, so it runs only where the object is known to live:
    // directly from this call, or after the answer's own check.
    auto fallback = [self, generation] {
        // A frame that cannot be read: the whole document again, and no frame or form chosen,
        // so that a later line is not sent into a frame that cannot be reached.
        self->m_formular.clear();
        if (self->m_hooks.setFrame)
            self->m_hooks.setFrame(QString());
        PageBridge::call(self->documentPage(), QStringLiteral("inspectSource"),
                         QJsonArray{QString()}, [self, generation](const BridgeResult &r) {
                             if (!self || generation != self->m_generation)
                                 return;
                             self->m_forms.clear();
                             self->m_fields.clear();
                             self->m_links.clear();
                             if (r.ok)
                                 self->fillLists(r.value, Fill::WithoutFrames);
                             self->showLists();
                         });
    };
    if (!chosen) {
        fallback();
        return;
    }
    PageBridge::call(documentPage(), QStringLiteral("inspectFrame"), QJsonArray{row},
                     [self, generation, fallback](const BridgeResult &r) {
                         if (!self || generation != self->m_generation)
                             return;
                         // An answer that failed, is null or is invalid counts as a frame that
                         // cannot be read, and the fallback reads the whole document instead.
                         if (!r.ok || r.value.isNull() || !r.value.isValid()) {
                             fallback();
                             return;
                         }
                         self->m_forms.clear();
                         self->m_fields.clear();
                         self->m_links.clear();
                         self->fillLists(r.value, Fill::WithoutFrames);
                         self->showLists();
                     });
}

void ElementLists::Memo3Click(int line)
{
    if (line < 0 || line >= m_forms.size())
        return;
    const ParsedElementListLine p = parseElementListLine(elementListLine(m_forms.at(line)));
    // Form line n sets m_formular to its parsed name or, without a name, to the number n; the
    // form's fields are then asked for within the current frame.
    m_formular = p.hasName() ? p.name : QString::number(line);
    const QString frame = m_hooks.frame ? m_hooks.frame() : QString();
    const quint64 generation = ++m_generation;
    QPointer<ElementLists> self(this);
    PageBridge::call(documentPage(), QStringLiteral("inspectForm"), QJsonArray{frame, m_formular},
                     [self, generation, frame](const BridgeResult &r) {
                         if (!self || generation != self->m_generation)
                             return;
                         const QVariantMap m = r.value.toMap();
                         const QString status = m.value(QStringLiteral("status")).toString();
                         // Only the "done" status replaces the fields; the form and link lists
                         // stay, since the form was chosen from them.
                         if (r.ok && status == QLatin1String("done")) {
                             self->m_fields = elementsOf(m.value(QStringLiteral("items")));
                             showLines(self->m_fieldMemo, self->m_fields);
                             emit self->listsChanged();
                             return;
                         }
                         // A "noform" answer shows a message; any other failure goes silently to
                         // the full reload below, and self is checked again after the message
                         // before it is used.
                         if (status == QLatin1String("noform"))
                             platform::prompter().message(
                                 QString::fromLatin1(kFormNotFound).arg(self->m_formular));
                         if (!self)
                             return;
                         // Clearing the form makes field clicks address by index again, and the
                         // frame's whole source is read afresh.
                         self->m_formular.clear();
                         PageBridge::call(self->documentPage(), QStringLiteral("inspectSource"),
                                          QJsonArray{frame},
                                          [self, generation](const BridgeResult &all) {
                                              if (!self || generation != self->m_generation)
                                                  return;
                                              self->m_forms.clear();
                                              self->m_fields.clear();
                                              self->m_links.clear();
                                              if (all.ok)
                                                  self->fillLists(all.value, Fill::WithoutFrames);
                                              self->showLists();
                                          });
                     });
}

void ElementLists::Memo4Click(int line)
{
    if (line < 0 || line >= m_fields.size() || !m_hooks.focusElement)
        return;
    const InspectedElement &e = m_fields.at(line);
    // Without a chosen form, a field is focused by its index. With a form, a named field is
    // focused by form and name (form "login", field "user" gives focusElement("login", "user"));
    // an unnamed field is focused by its document index.
    if (m_formular.trimmed().isEmpty())
        m_hooks.focusElement(QStringLiteral("INDEX"), QString::number(e.index));
    else if (!e.name.trimmed().isEmpty())
        m_hooks.focusElement(m_formular, e.name); // by name, as the double click inserts it
    else
        m_hooks.focusElement(QStringLiteral("INDEX"), QString::number(e.documentIndex));
}

void ElementLists::Memo4DblClick(int line)
{
    if (line < 0 || line >= m_fields.size())
        return;
    // e is a copy, so a change to m_fields while the chooser is open does not touch it.
    const InspectedElement e = m_fields.at(line);
    const QString listLine = elementListLine(e);
    // The value is an input's value taken from its list line, a select's option picked in the
    // chooser (cancelling inserts nothing), or the placeholder [WERT] for other kinds; the lines
    // use the current frame and form.
    QString value;
    if (e.kind == InspectedKind::Input) {
        value = inputLineValue(listLine);
    } else if (e.kind == InspectedKind::Select) {
        const auto chosen = m_chooser->choose(chooserOptions(listLine));
        if (!chosen)
            return;
        value = *chosen;
    } else {
        value = QStringLiteral("[WERT]");
    }
    insertLines(
        fieldScriptLines(m_hooks.frame ? m_hooks.frame() : QString(), m_formular, e, value));
}

void ElementLists::Memo5Click(int line)
{
    if (line < 0 || line >= m_links.size() || !m_hooks.focusElement)
        return;
    // A link is always focused by its index, whatever form is chosen.
    m_hooks.focusElement(QStringLiteral("INDEX"), QString::number(m_links.at(line).index));
}

void ElementLists::Memo5DblClick(int line)
{
    if (line < 0 || line >= m_links.size())
        return;
    insertLines({linkScriptLine(elementListLine(m_links.at(line)))});
}

void ElementLists::insertLines(const QStringList &lines)
{
    // In front of the caret's line, the caret moving down with its line.
    QTextCursor c = m_editor->textCursor();
    c.beginEditBlock();
    // The cursor ends each insert at the start of the old line, so lines L1 and L2 end up as L1,
    // L2, then the old line. The edit block makes them one undo step.
    for (const QString &line : lines) {
        c.movePosition(QTextCursor::StartOfBlock);
        c.insertText(line + QLatin1Char('\n'));
    }
    c.endEditBlock();
    m_editor->setTextCursor(c);
}

QString ElementLists::elementsPath() const
{
    // The hook's data folder, or the current directory when there is no hook, joined with the
    // elements file name.
    const QString folder = m_hooks.dataFolder ? m_hooks.dataFolder() : QDir::currentPath();
    return QDir(folder).absoluteFilePath(QString::fromLatin1(kElementsFile));
}

void ElementLists::Quelltext1Click()
{
    // The memo is cleared at once. It is filled and shown only on a successful, non-null answer,
    // masked when the hook is set.
    m_sourceMemo->clear();
    QPointer<ElementLists> self(this);
    PageBridge::call(documentPage(), QStringLiteral("bodySource"), {},
                     [self](const BridgeResult &r) {
                         if (!self || !r.ok || r.value.isNull())
                             return;
                         const QString html = r.value.toString();
                         self->m_sourceMemo->setPlainText(
                             self->m_hooks.maskSecret ? self->m_hooks.maskSecret(html) : html);
                         self->m_sourceMemo->setVisible(true);
                     });
}

// Only hides the source memo; its text stays.
void ElementLists::Browser1Click() { m_sourceMemo->setVisible(false); }

void ElementLists::AlleEmlementnachEmementetxt1Click()
{
    // The dump is masked, shown in the source memo and written to the elements file. When the
    // write fails, the error is shown, and neither the status text nor elementsSaved follows.
    m_sourceMemo->clear();
    QPointer<ElementLists> self(this);
    PageBridge::call(
        documentPage(), QStringLiteral("elementDump"), {}, [self](const BridgeResult &r) {
            if (!self || !r.ok)
                return;
            QList<DumpedElement> elements;
            for (const QVariant &v : r.value.toList()) {
                const QVariantMap m = v.toMap();
                DumpedElement e;
                e.tag = m.value(QStringLiteral("tag")).toString();
                e.index = m.value(QStringLiteral("index")).toInt();
                e.hasName = m.value(QStringLiteral("hasName")).toBool();
                e.innerHtmlReadable = m.value(QStringLiteral("htmlReadable")).toBool();
                e.innerHtml = m.value(QStringLiteral("innerHtml")).toString();
                e.innerText = m.value(QStringLiteral("innerText")).toString();
                e.name = m.value(QStringLiteral("name")).toString();
                e.id = m.value(QStringLiteral("id")).toString();
                elements.append(e);
            }
            QString text = elementDump(elements);
            if (self->m_hooks.maskSecret)
                text = self->m_hooks.maskSecret(text);
            self->m_sourceMemo->setPlainText(text);
            const QString path = self->elementsPath();
            QString error;
            // The page's elements may hold form values: for the user's eyes only.
            if (!platform::writeTextFile(path, text, &error, true)) {
                platform::prompter().ask(QStringLiteral("Fehler / Error"), error, platform::Ok,
                                         platform::Icon::Critical);
                return;
            }
            if (self->m_hooks.setStatusBarText)
                self->m_hooks.setStatusBarText(QString::fromLatin1(kElementsSaved).arg(path));
            emit self->elementsSaved(path);
        });
}

QPointF ElementLists::cssPoint(QWebEngineView *view, const QPoint &global) const
{
    // Turns a screen point into page coordinates: the view-local point divided by the zoom, so
    // 300,150 inside the view at zoom 1.5 gives 200,100. A missing page or a zoom of 0 or less
    // counts as 1.
    const qreal zoom =
        view->page() && view->page()->zoomFactor() > 0 ? view->page()->zoomFactor() : 1.0;
    return QPointF(view->mapFromGlobal(global)) / zoom;
}

void ElementLists::elementReport(const QPoint &globalCursor, std::function<void()> done)
{
    QWebEngineView *view = m_hooks.documentView ? m_hooks.documentView() : nullptr;
    // done runs on both paths: at once when there is no document view, otherwise when the answer
    // arrives, whether or not a report was shown.
    if (!view) {
        done();
        return;
    }
    const QPointF p = cssPoint(view, globalCursor);
    QPointer<ElementLists> self(this);
    // The third argument is true here and false in designLineTick, where the answer is read as a
    // single string.
    PageBridge::call(view->page(), QStringLiteral("elementAt"), QJsonArray{p.x(), p.y(), true},
                     [self, globalCursor, done](const BridgeResult &r) {
                         if (self && r.ok && r.value.isValid() && !r.value.isNull()) {
                             const QVariantMap m = r.value.toMap();
                             ElementReport e;
                             e.tag = m.value(QStringLiteral("tag")).toString();
                             e.id = m.value(QStringLiteral("id")).toString();
                             e.innerHtml = m.value(QStringLiteral("innerHtml")).toString();
                             e.innerText = m.value(QStringLiteral("innerText")).toString();
                             e.outerText = m.value(QStringLiteral("outerText")).toString();
                             e.outerHtml = m.value(QStringLiteral("outerHtml")).toString();
                             e.sourceIndex = m.value(QStringLiteral("index")).toInt();
                             // The report text uses the screen cursor position, not the page point
                             // that was sent.
                             QString text =
                                 elementReportText(globalCursor.x(), globalCursor.y(), e);
                             if (self->m_hooks.maskSecret)
                                 text = self->m_hooks.maskSecret(text);
                             platform::prompter().message(text);
                             if (self)
                                 emit self->reportShown();
                         }
                         done();
                     });
}

void ElementLists::designLineTick()
{
    // At most one request is open at a time: m_designRequest stays set until the answer arrives,
    // so ticks in between do nothing. Nothing is asked outside design mode, without a status hook,
    // or when the cursor is off the visible view.
    if (m_designRequest || !m_hooks.designMode || !m_hooks.designMode()
        || !m_hooks.setStatusBarText)
        return;
    QWebEngineView *view = m_hooks.documentView ? m_hooks.documentView() : nullptr;
    const QPoint global = QCursor::pos();
    if (!view || !view->isVisible() || !view->rect().contains(view->mapFromGlobal(global)))
        return;
    const QPointF p = cssPoint(view, global);
    m_designRequest = true;
    QPointer<ElementLists> self(this);
    PageBridge::call(view->page(), QStringLiteral("elementAt"), QJsonArray{p.x(), p.y(), false},
                     [self](const BridgeResult &r) {
                         if (!self)
                             return;
                         // The flag is cleared before the answer is checked, so a failed or late
                         // answer does not stop the polling.
                         self->m_designRequest = false;
                         // Design mode is checked again, since it may have been switched off while
                         // the answer was on its way.
                         if (!r.ok || r.value.isNull() || !r.value.isValid()
                             || !self->m_hooks.designMode())
                             return;
                         // The element's text is flattened to one line and cut before masking, so
                         // the status bar shows a single line.
                         QString html = oneLine(r.value.toString());
                         if (self->m_hooks.maskSecret)
                             html = self->m_hooks.maskSecret(html);
                         self->m_hooks.setStatusBarText(html);
                     });
}

} // namespace kelvoro
