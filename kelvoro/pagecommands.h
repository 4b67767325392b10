#pragma once
// The click-script commands that work on the loaded page (the element stage, the scroll
// commands and the page placeholders). The step handler of the script engine calls run() with
// the working line and the raw script lines; the command ends through the done callback, once,
// with the lines to delete and how the step ends. Nothing here touches the step timer: the
// engine keeps its busy flag set until done arrives and checks its run token there.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QWebEnginePage;
class QWebEngineView;

namespace kelvoro {

// Which register display a command asks for after it changed registers.
enum class RegisterDisplay {
    ItemsOnly, // only the published items follow (input boxes, dates)
    Texts,     // Label1 with all four registers, the TEXT items and the caption
    Numbers,   // Label1 with the two numbers and the ZAHL items
};

// What the page commands need of the main window.
class PageCommandHost {
public:
    virtual ~PageCommandHost() = default;
    // Lives as long as the host; callbacks that arrive after it is gone do nothing.
    virtual QObject *hostObject() = 0;
    virtual QWebEngineView *browserView() = 0;  // the embedded browser
    // The page of "the document": the remote window's in remote mode, else the embedded one's.
    virtual QWebEnginePage *documentPage() = 0;
    virtual QString frame() const = 0; // FFrame
    virtual bool testMode() const = 0; // FTestModus
    virtual QString elementText() const = 0;
    virtual void setElementText(const QString &text) = 0;
    virtual QString registerText(int n) const = 0; // n = 1 or 2
    virtual void setRegisterText(int n, const QString &text) = 0;
    virtual double registerNumber(int n) const = 0;
    virtual void setRegisterNumber(int n, double value) = 0;
    virtual void registersUpdated(RegisterDisplay display) = 0;
    virtual void setStatus(const QString &text) = 0;         // the status panel `Status`
    virtual void setLabel1(const QString &text) = 0;         // the register display
    virtual void setStatusBarError(const QString &text) = 0; // second panel of StatusBar1
};

struct PageCommandOutcome {
    enum class Ending {
        Resume,          // consume (the listed lines) and switch the timer on
        ResumeIfRunning, // the same, then the timer gate: on only while a run is active
        CatchAll,        // the step failed: "Fehler in Timerfunktion!", line 0 stays
    };
    Ending ending = Ending::Resume;
    // Indexes into the script lines given to run() (0 = the command line), ascending.
    QList<int> deleteLines;
};
using PageCommandDone = std::function<void(const PageCommandOutcome &)>;

class PageCommands {
public:
    enum class Command {
        None,
        ScrollH, ScrollV,
        ExecFunc, Index, InputBoxT1, InputBoxT2, InputBoxZ1, InputBoxZ2, Eingabe, Einfuegen, Form,
        Datum1, Datum2, Suche, SucheZahl, SucheText,
    };

    // The scroll rows, tested after the placeholders; None when the line is no scroll command.
    static Command scrollCommand(const QString &workingLine);
    // The element stage rows in their order of testing; None when no row matches.
    static Command elementStageCommand(const QString &workingLine);

    // Whether the embedded browser holds a document (the element stage is reached only then).
    static bool hasDocument(const QWebEnginePage *page);
    // FDomain: the domain of the page's document.
    static QString documentDomain(const QWebEnginePage *page);

    // Runs one command. scriptLines: the raw lines of the script editor, line 0 the command.
    static void run(Command command, const QString &workingLine, const QStringList &scriptLines,
                    PageCommandHost &host, PageCommandDone done);

    // The placeholders "[INDEX", "[INNERTEXT" and "[OUTERTEXT" (first occurrence each, in this
    // order); done gets the line with them replaced.
    static void replacePagePlaceholders(const QString &line, PageCommandHost &host,
                                        std::function<void(const QString &)> done);

    // ControlSetzen; done(false) means the error leaves the routine (catch-all). Index errors
    // are reported in the status panel and count as done(true).
    static void controlSetzen(PageCommandHost &host, const QString &form, const QString &element,
                              const QString &action, std::function<void(bool)> done);

    // SucheIndex on "the document": the source index of the first element whose outer text is
    // text, 0 when none; nullopt when the page cannot be searched.
    static void sucheIndex(PageCommandHost &host, const QString &text,
                           std::function<void(std::optional<int>)> done);

    // --- pieces without a page, public for tests ---

    // "through the first c".
    static QString throughFirst(const QString &line, QChar c);
    // Splits at sep into count fields; a field whose separator is missing is empty and the
    // remaining text goes on to the next field; the last field is the rest.
    static QStringList fields(const QString &text, QChar sep, int count);

    // The window reading of SUCHEZAHL/SUCHETEXT after the anchor: followingLines are the raw
    // script lines after the command. Returns how many of them are consumed and the value found.
    struct WindowRead {
        int consumedLines = 0;
        std::optional<QString> text; // the text between the markers, cleaned of up to two quotes
        QStringList testMessages;    // the boxes shown under TESTON, in order
    };
    static WindowRead readFromWindow(bool numbers, QString window, const QStringList &followingLines);

    // DATUM1/DATUM2: the argument after the first ":"; nullopt when date or days do not convert.
    static std::optional<QString> shiftedDate(const QString &argument, const QDate &today);
    static std::optional<QDate> parseRegionalDate(const QString &text);

    // A Windows virtual-key code as a Qt key and the text it types (without shift: lower case).
    static int qtKeyForVirtualKey(int vk);
    static QString textForVirtualKey(int vk, bool shift);
};

} // namespace kelvoro
