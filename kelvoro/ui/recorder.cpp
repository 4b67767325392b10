// The recorder and the script editor's buttons: presses and keys become click-script lines, the
// templates insert command blocks, and scripts are loaded and saved as CR LF text.
#include "kelvoro/core/messages.h"
#include "kelvoro/core/scriptlogic.h"
#include "kelvoro/ui/makros.h"
#include "kelvoro/ui/pagebridge.h"
#include "kelvoro/ui/tmainform.h"
#include "platform/prompter.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <limits>
#include <utility>

namespace kelvoro {

namespace {

constexpr int kPollMs = 15;

// The virtual key code of a Qt key (the first code that stands for it), 0 when it has none.
int virtualKeyForQtKey(int qtKey)
{
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        for (int vk = 1; vk < 256; ++vk) {
            const int k = qtKeyForVirtualKey(vk);
            if (k && !t.contains(k))
                t.insert(k, vk);
        }
        return t;
    }();
    return table.value(qtKey, 0);
}

bool belongsToProgram(QObject *o) { return o && o->isWidgetType(); }

} // namespace

// Watches our own widgets while the recorder runs: left presses (and drags) and keys are queued
// for the next poll.
class RecorderFilter : public QObject {
    using RecordedPressOf = TMainForm::RecordedPress;
    using RecordedKeyOf = TMainForm::RecordedKey;

public:
    explicit RecorderFilter(TMainForm *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!belongsToProgram(watched))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto *m = static_cast<QMouseEvent *>(event);
            // The user's own input only; a press handed on to the parents counts once.
            if (!event->spontaneous()
                || (m == m_lastMouse && event->type() == m_lastMouseType
                    && m->timestamp() == m_lastMouseTime))
                break;
            m_lastMouse = m;
            m_lastMouseType = event->type();
            m_lastMouseTime = m->timestamp();
            const QPoint global = m->globalPosition().toPoint();
            m_form->m_recorderCursor = global;
            const bool press = event->type() != QEvent::MouseMove
                                   ? m->button() == Qt::LeftButton
                                   : bool(m->buttons() & Qt::LeftButton);
            if (press && m_form->FAufnahmeLaeuft) {
                // A press into the page has its own selection state, read when it is recorded;
                // the page sees a double click as a press of its own too.
                QWebEngineView *view = m_form->currentView();
                auto *w = qobject_cast<QWidget *>(watched);
                const bool intoPage =
                    event->type() != QEvent::MouseMove && view && w
                    && (w == view || view->isAncestorOf(w) || w == view->focusProxy());
                m_form->m_recordedEvents.append({RecordedPressOf{global, intoPage}, {}});
            }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(event);
            // Only the user's own keys (the browser hands unused keys on as copies), and one
            // event offered to the widget and its parents is written once.
            if (!event->spontaneous())
                break;
            if (k == m_lastKey && event->type() == m_lastType && k->key() == m_lastCode
                && k->timestamp() == m_lastTime)
                break;
            m_lastKey = k;
            m_lastType = event->type();
            m_lastCode = k->key();
            m_lastTime = k->timestamp();
            if (m_form->BitBtn1->text() == QLatin1String("Stop Rec")) {
                // Written in order with the presses; a key into the page waits until the page
                // tells which kind of field it went to.
                QWebEngineView *view = m_form->currentView();
                auto *w = qobject_cast<QWidget *>(watched);
                const bool intoPage =
                    view && w && (w == view || view->isAncestorOf(w) || w == view->focusProxy());
                m_form->m_recordedEvents.append(
                    {{},
                     RecordedKeyOf{event->type() == QEvent::KeyPress, k->key(), k->text(),
                                   bool(k->modifiers() & Qt::ShiftModifier),
                                   m_form->m_recorderCursor, intoPage}});
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    TMainForm *m_form;
    const QKeyEvent *m_lastKey = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    int m_lastCode = 0;
    quint64 m_lastTime = 0;
    const QMouseEvent *m_lastMouse = nullptr;
    QEvent::Type m_lastMouseType = QEvent::None;
    quint64 m_lastMouseTime = 0;
};

void TMainForm::buildEditorButtons(QWidget *panel)
{
    static const struct {
        int number;
        const char *caption;
    } buttons[] = {{8, "Warten"},
                   {9, "Suche"},
                   {10, "Get Z1"},
                   {11, "Get Z2"},
                   {12, "Get T1"},
                   {13, "Get T2"},
                   {14, "Z1"},
                   {15, "Z2"},
                   {17, "T1"},
                   {16, "T2"},
                   {18, "Fehler"},
                   {19, "Mittelung"},
                   {20, "Bedingung Zahl"},
                   {21, "Bedingung Text"},
                   {22, "Exec"}};
    auto *layout = qobject_cast<QVBoxLayout *>(panel->layout());
    // Two columns of small buttons above "Laden", "TEST" and "Speichern".
    auto *templates = new QWidget(panel);
    templates->setObjectName(QStringLiteral("Vorlagen"));
    auto *grid = new QGridLayout(templates);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    int slot = 0;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), panel);
        button->setObjectName(QStringLiteral("Button%1").arg(b.number));
        if (b.number == 20 || b.number == 21)
            button->setToolTip(QStringLiteral("Bedingung vergleicht Zahl1 und Zahl2 mit "
                                              "m\u00f6glichen Operatoren > < = <=  >= <>"));
        const int number = b.number;
        connect(button, &QPushButton::clicked, this, [this, number] { templateClick(number); });
        button->setMinimumWidth(40);
        if (b.number >= 20) { // long captions get a whole row
            slot += slot % 2;
            grid->addWidget(button, slot / 2, 0, 1, 2);
            slot += 2;
        } else {
            grid->addWidget(button, slot / 2, slot % 2);
            ++slot;
        }
    }
    if (layout)
        layout->insertWidget(layout->count() - 3, templates);
    panel->setMinimumHeight(templates->sizeHint().height() + 3 * 26 + 8);
}

void TMainForm::templateClick(int button)
{
    static const QHash<int, QStringList> blocks = {
        {8, {QStringLiteral("WARTEZEIT:30")}},
        {9,
         {QStringLiteral("SUCHE: TEXT"), QStringLiteral("Anweisung TEXT gefunden"),
          QStringLiteral("Anweisung TEXT nicht gefunden")}},
        {10,
         {QStringLiteral("SUCHEZAHL1: TEXT"), QStringLiteral("TEXT vor der Zahl"),
          QStringLiteral("TEXT nach der Zahl")}},
        {11,
         {QStringLiteral("SUCHEZAHL2: TEXT"), QStringLiteral("TEXT vor der Zahl"),
          QStringLiteral("TEXT nach der Zahl")}},
        {12,
         {QStringLiteral("SUCHETEXT1: TEXT"), QStringLiteral("Zeichen vor der TEXT"),
          QStringLiteral("Zeichen nach der TEXT")}},
        {13,
         {QStringLiteral("SUCHETEXT2: TEXT"), QStringLiteral("Zeichen vor der TEXT"),
          QStringLiteral("Zeichen nach der TEXT")}},
        {14, {QStringLiteral("SETZAHL1=")}},
        {15, {QStringLiteral("SETZAHL2=")}},
        {17, {QStringLiteral("SETTEXT1=")}},
        {16, {QStringLiteral("SETTEXT2=")}},
        {18, {QStringLiteral("ERROR: Script wird abgebrochen!")}},
        {19, {QStringLiteral("MELDUNG: [TEXT1] gefunden weiter gehts")}},
        {20,
         {QStringLiteral("BEDINGUNG:>"),
          QStringLiteral("Anweisung oder Script Vergleich Zahl1 und Zahl2 richtig"),
          QStringLiteral("Anweisung oder Script Vergleich Zahl1 und Zahl2 falsch")}},
        {21,
         {QStringLiteral("BEDINGUNGTEXT:>"),
          QStringLiteral("Anweisung oder Script Vergleich TEXT1 und TEXT2 richtig"),
          QStringLiteral("Anweisung oder Script Vergleich TEXT1 und TEXT2 falsch")}},
    };
    if (button == 22) {
        ScriptLines lines = scriptLines();
        QStringList l = lines.lines();
        l.append(QStringLiteral("EXECFUNC:Auszuf\u00fchrende Scriptfunction,javascript"));
        setScriptLines(ScriptLines(platform::joinLines(l, false)));
        return;
    }
    const QStringList block = blocks.value(button);
    QTextCursor c = Memo1->textCursor();
    c.beginEditBlock();
    for (const QString &line : block) {
        c.movePosition(QTextCursor::StartOfBlock);
        c.insertText(line + QLatin1Char('\n'));
    }
    c.endEditBlock();
    Memo1->setTextCursor(c);
}

bool TMainForm::saveScriptWithDialog() { return saveScriptWithDialog(false); }

bool TMainForm::saveScriptWithDialog(bool recorded)
{
    QString proposal =
        !recorded && !m_openDialogFileName.isEmpty() && QFileInfo(m_openDialogFileName).isFile()
            ? m_openDialogFileName
            : m_saveDialogFileName;
    // A recording is a new script: it is never offered to overwrite a scheduler slot's script.
    if (recorded)
        for (const MacroSlot &slot : m_makros->macroSlots())
            if (!slot.path.isEmpty()
                && QFileInfo(slot.path).absoluteFilePath()
                       == QFileInfo(proposal).absoluteFilePath())
                proposal.clear();
    platform::FileDialogRequest r{QStringLiteral("Script speichern"), programFolder(), proposal,
                                  msg::ScriptFilter.toString(), QStringLiteral("zcr")};
    const QString path = platform::prompter().saveFile(r);
    if (path.isEmpty())
        return false;
    QString error;
    if (!platform::writeTextFile(path, platform::joinLines(scriptLines().lines(), true), &error)) {
        platform::prompter().ask(msg::ErrorTitle.toString(), error, platform::Ok,
                                 platform::Icon::Critical);
        return false;
    }
    m_saveDialogFileName = path;
    return true;
}

// ---------------------------------------------------------------- recorder

QString TMainForm::recordedSeconds() const
{
    const double s = double(FLetzteAufnahme.msecsTo(QDateTime::currentDateTime())) / 1000.0;
    return numberText(std::max(0.0, s));
}

void TMainForm::addDialogTime()
{
    FLetzteAufnahme =
        FLetzteAufnahme.addMSecs(m_engine->dialogStart().msecsTo(QDateTime::currentDateTime()));
}

void TMainForm::appendRecordedLine(const QString &line)
{
    QStringList l = scriptLines().lines();
    l.append(line);
    setScriptLines(ScriptLines(platform::joinLines(l, false)));
    Memo1->moveCursor(QTextCursor::End);
}

void TMainForm::recordKey(const RecordedKey &key)
{
    const bool press = key.press;
    const int vk = virtualKeyForQtKey(key.qtKey);
    const QString &text = key.text;
    const bool printable = !text.isEmpty() && !text.at(0).isNull() && text.at(0).isPrint();
    const QPoint cursor = key.cursor;
    auto waitLine = [&] {
        // x 0 would read as a click at column 0 on replay: a wait line keeps a negative x.
        const int x = cursor.x() > 0 ? cursor.x() : 1;
        const int y = std::abs(cursor.y());
        appendRecordedLine(recordedSeconds() + QStringLiteral(";-%1;-%2").arg(x).arg(y));
        FLetzteAufnahme = QDateTime::currentDateTime();
        m_engine->setMouseReference(cursor);
    };
    if (press && key.intoPage) {
        const KeyField field = pageKeyField();
        // Only the keys that leave a password field or send its form are written; everything
        // typed into it is the password, which the replay types from TEXT2.
        if (field.password && vk != 9 && vk != 13 && vk != 27) {
            const bool modifier = vk == 16 || vk == 17 || vk == 18 || vk == 20 || vk == 91
                                  || vk == 92 || key.qtKey == Qt::Key_Meta
                                  || key.qtKey == Qt::Key_AltGr;
            if (!modifier && field.field != m_passwordField) {
                waitLine();
                appendRecordedLine(QStringLiteral("EINFUEGEN:[TEXT2]"));
                m_passwordField = field.field;
            }
            return;
        }
    }
    if (press && printable && (!vk || textForVirtualKey(vk, key.shift) != text)) {
        // A character the key replay could not type ("@", ":", umlauts, dead keys) is typed
        // as text.
        waitLine();
        appendRecordedLine(QStringLiteral("EINFUEGEN:") + text);
        return;
    }
    if (!vk)
        return; // a key the replay could not send
    if (!press && !m_keysDown.remove(vk))
        return; // its press was not written (a password, typed as text, or before the recording)
    if (press)
        m_keysDown.insert(vk);
    waitLine();
    appendRecordedLine(QStringLiteral("EINGABE:%1,%2,0").arg(press ? 256 : 257).arg(vk));
}

TMainForm::KeyField TMainForm::pageKeyField()
{
    QWebEngineView *view = currentView();
    if (!view)
        return {};
    // The page notes the field of every key it is given; it may not have had this one yet
    // ("pending"), then it is asked again, for a while, and after that for the focus it has now.
    QElapsedTimer waited;
    waited.start();
    bool now = false;
    for (;;) {
        const BridgeResult result = PageBridge::callAndWait(
            view->page(), now ? QStringLiteral("focusedField") : QStringLiteral("keyField"),
            QJsonArray{}, 2000);
        if (!result.ok)
            return {}; // no answer: counted as a password field
        if (result.value.toString() != QLatin1String("pending")) {
            const QVariantMap m = result.value.toMap();
            return {m.value(QStringLiteral("password"), true).toBool(),
                    m.value(QStringLiteral("field")).toString()};
        }
        if (waited.elapsed() > 1000) {
            now = true;
            continue;
        }
        QEventLoop pause;
        QTimer::singleShot(5, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

void TMainForm::recordNavigation(const QString &address)
{
    recorderPresses(); // the press on Go is written first, then replaced
    ScriptLines l = scriptLines();
    if (l.isEmpty())
        appendRecordedLine(address);
    else {
        l.setLine(l.count() - 1, address);
        setScriptLines(l);
    }
}

bool TMainForm::pageHasTextSelection(bool intoPage)
{
    QWebEngineView *view = currentView();
    if (!view || !hasDocument())
        return false;
    // A press into the page asks for the state at that very press; the page may not have
    // seen it yet ("pending"), then it asks again, for a while.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const BridgeResult r = PageBridge::callAndWait(view->page(),
                                                       intoPage ? QStringLiteral("pressSelection")
                                                                : QStringLiteral("selectionType"),
                                                       QJsonArray{true}, 2000);
        const QString type = r.ok ? r.value.toString() : QString();
        if (type != QLatin1String("pending"))
            return type == QLatin1String("Text");
        if (waited.elapsed() > 1000) {
            intoPage = false; // the page never saw the press: its state now
            continue;
        }
        QEventLoop pause;
        QTimer::singleShot(10, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

void TMainForm::recordPress(const RecordedPress &press)
{
    const QPoint global = press.global;
    m_engine->setMousePosition(m_engine->mouseReference());
    m_engine->setMouseReference(global);
    if (pageHasTextSelection(press.intoPage)) {
        m_engine->setDialogStart(QDateTime::currentDateTime());
        QString term;
        const bool ok = platform::prompter().input(QStringLiteral("Was soll gesucht werden?"),
                                                   QStringLiteral("Begriff"), term);
        addDialogTime();
        if (ok && !term.isEmpty()) {
            appendRecordedLine(QStringLiteral("SUCHE:") + term);
            m_engine->setDialogStart(QDateTime::currentDateTime());
            QString script;
            if (!platform::prompter().input(
                    QStringLiteral(
                        "Welches Script soll stattdessen ausgef\u00fchrt werden (Dateiname)?"),
                    QStringLiteral("Neues Script?"), script))
                script.clear();
            addDialogTime();
            appendRecordedLine(script);
        }
        m_engine->setMouseReference(m_engine->mousePosition());
        return;
    }
    if (m_engine->mouseReference() != m_engine->mousePosition()) {
        appendRecordedLine(
            QStringLiteral("%1;%2;%3").arg(recordedSeconds()).arg(global.x()).arg(global.y()));
        FLetzteAufnahme = QDateTime::currentDateTime();
    }
}

void TMainForm::recorderPresses()
{
    while (!m_recordedEvents.isEmpty()) {
        const RecordedEvent e = m_recordedEvents.takeFirst();
        if (e.press)
            recordPress(*e.press);
        else if (e.key)
            recordKey(*e.key);
    }
}

void TMainForm::BitBtn1Click()
{
    if (FAufnahmeLaeuft) {
        FAufnahmeLaeuft = false;
        return;
    }
    FAufnahmeLaeuft = true;
    BitBtn1->setText(QStringLiteral("Stop Rec"));
    FLetzteAufnahme = QDateTime::currentDateTime();
    m_recordedEvents.clear();
    // A new script: its first press is written wherever the last one of an earlier recording was.
    m_engine->setMouseReference(QPoint(std::numeric_limits<int>::min(), 0));
    m_keysDown.clear();
    m_passwordField.clear();
    // The page's own record of presses and keys starts afresh with the recording.
    if (QWebEngineView *view = currentView())
        PageBridge::call(view->page(), QStringLiteral("resetPresses"), QJsonArray{},
                         [](const BridgeResult &) {});
    m_recorderCursor = QCursor::pos();
    Memo1->clear();
    if (!m_recorderFilter)
        m_recorderFilter = new RecorderFilter(this);
    qApp->installEventFilter(m_recorderFilter);

    while (FAufnahmeLaeuft) {
        if (!m_recordedEvents.isEmpty())
            recorderPresses();
        else
            m_engine->setMousePosition(QPoint(0, 0));
        QEventLoop loop;
        QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The press on "Stop Rec" is among the presses still to be written, then removed.
    FAufnahmeLaeuft = true;
    recorderPresses();
    FAufnahmeLaeuft = false;
    qApp->removeEventFilter(m_recorderFilter);
    BitBtn1->setText(QStringLiteral("Record"));
    ScriptLines l = scriptLines();
    if (l.removeLine(l.count() - 1))
        setScriptLines(l);
    // Closing the window ended the loop: the program ends without a dialog.
    if (!m_closed) {
        m_recorderSaving = true;
        saveScriptWithDialog(true);
        m_recorderSaving = false;
    }
    runDeferredStarts();
}

bool TMainForm::deferWhileRecording(std::function<void()> start)
{
    if (!recorderBusy())
        return false;
    m_afterRecording.append(std::move(start));
    return true;
}

void TMainForm::runDeferredStarts()
{
    // A start may itself be asked for again by a later one: each runs once, in order.
    const QList<std::function<void()>> starts = std::exchange(m_afterRecording, {});
    if (m_closed)
        return;
    for (const auto &start : starts)
        start();
}

} // namespace kelvoro
