#pragma once
// The click-script commands that work on the loaded page (the element stage, the scroll
// commands and the page placeholders). The step handler of the script engine calls run() with
// the working line and the raw script lines; the command ends through the done callback, once,
// with the lines to delete and how the step ends. Nothing here touches the step timer: the
// engine keeps its busy flag set until done arrives and checks its run token there.
#include "kelvoro/core/pagetext.h"
#include "kelvoro/core/scriptengine.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QWebEnginePage;
class QWebEngineView;

namespace kelvoro {

// What the page commands need of the main window.
class PageCommandHost {
public:
    virtual ~PageCommandHost() = default;
    // Lives as long as the host; callbacks that arrive after it is gone do nothing.
    virtual QObject *hostObject() = 0;
    virtual QWebEngineView *browserView() = 0; // the embedded browser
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
    // The command's line as a box may show it (TEXT2 masked before it was filled in).
    virtual QString shownLine(const QString &line) const { return line; }
    // False when the value of the command came from a placeholder: a file field is not filled.
    virtual bool fileValueAllowed() const { return true; }
    // A main-frame load has started and not finished.
    virtual bool loadInFlight() const { return false; }
    // READYON: page loads pause the steps, so a command that may leave the page holds its step
    // until the page has shown whether it does.
    virtual bool pausesOnLoads() const { return true; }
    // The step interval: the time before the next step that the page has anyway.
    virtual int stepInterval() const { return 0; }
};

class PageCommands {
public:
    // How long after a click the page may still start to leave, from a handler's timer, for the
    // next step to wait on it: what a user still takes as the click's own effect.
    static constexpr int kClickSettleMs = 100;
    // The longest a click or submit waits for the load it started to begin.
    static constexpr int kClickLoadWaitMs = 1500;

    // Whether the embedded browser holds a document (the element stage is reached only then).
    static bool hasDocument(const QWebEnginePage *page);
    // FDomain: the domain of the page's document.
    static QString documentDomain(const QWebEnginePage *page);

    // Runs one page command (the scroll rows and the element stage's page rows; the input
    // boxes, the key line and the dates are the engine's own). scriptLines: the raw lines of
    // the script editor, line 0 the command; the lines after it only for the page searches,
    // which read them. Any other command ends in the catch-all.
    static void run(Command command, const QString &workingLine, const QStringList &scriptLines,
                    PageCommandHost &host, PageCommandDone done);

    // ControlSetzen; done(false) means the error leaves the routine (catch-all). Index errors
    // are reported in the status panel and count as done(true).
    static void controlSetzen(PageCommandHost &host, const QString &form, const QString &element,
                              const QString &action, std::function<void(bool)> done);

    // SucheIndex on "the document": the source index of the first element whose outer text is
    // text, 0 when none; nullopt when the page cannot be searched.
    static void sucheIndex(PageCommandHost &host, const QString &text,
                           std::function<void(std::optional<int>)> done);
};

} // namespace kelvoro
