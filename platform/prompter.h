#pragma once
// Every message box, question, input box and file dialog goes through the Prompter, so that
// tests can install a scripted one that records each text and gives the next answer.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {

enum Button : int {
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    YesToAll = 0x80,
    NoToAll = 0x100,
};
using Buttons = int;

enum class Icon {
    None,
    Information,
    Warning,
    Critical,
    Question
};

struct FileDialogRequest {
    QString caption;
    QString directory;            // initial folder
    QString fileName;             // proposed file name (may be a full path)
    QString filter;               // Qt filter string, e.g. "Tipps (*.ztp);;Alle (*)"
    QString defaultSuffix;        // without dot
    bool confirmOverwrite = true; // save dialogs: ask before an existing file is chosen

    // Where the dialog starts: the proposed file inside the initial folder.
    QString startPath() const;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box or question; returns the button pressed (Cancel/No/Escape when closed).
    virtual Button ask(const QString &title, const QString &text, Buttons buttons = Ok,
                       Icon icon = Icon::Information, Button defaultButton = NoButton) = 0;
    // An input box; returns false when cancelled, else value holds the answer.
    virtual bool input(const QString &title, const QString &label, QString &value) = 0;
    // An input box for a secret: the proposal and what is typed show only as dots.
    virtual bool inputSecret(const QString &title, const QString &label, QString &value)
    {
        return input(title, label, value);
    }
    // File dialogs; an empty result means cancelled.
    virtual QString openFile(const FileDialogRequest &request) = 0;
    virtual QString saveFile(const FileDialogRequest &request) = 0;

    // A longer text to read, such as a script's message: a box of its own where the program has
    // one, else a plain message.
    virtual void messageView(const QString &title, const QString &text) { message(text, title); }
    // Convenience: a plain message with an OK button.
    void message(const QString &text, const QString &title = {})
    {
        ask(title, text, Ok, Icon::Information);
    }
    // Convenience: the error box ("Fehler / Error", OK, critical icon).
    void error(const QString &text)
    {
        ask(QStringLiteral("Fehler / Error"), text, Ok, Icon::Critical);
    }
};

// The process-wide prompter: the one a test installed, else the program's default (the Qt dialog
// one whenever platform_ui is linked), else one that answers every prompt as if it was closed.
Prompter &prompter();
// Installs a prompter (ownership stays with the caller; nullptr restores the default).
void setPrompter(Prompter *p);
// Sets the default prompter (ownership stays with the caller; it must outlive every prompt).
void setDefaultPrompter(Prompter *p);

// For tests: records every prompt and answers from a queue.
class ScriptedPrompter : public Prompter {
public:
    enum class Kind {
        Ask,
        Input,
        OpenFile,
        SaveFile
    };
    struct Entry {
        Kind kind;
        QString title;
        QString text; // message text, input label, or dialog caption
        Buttons buttons = 0;
        QString proposal;             // input default or proposed file name
        bool confirmOverwrite = true; // save dialogs: the request's setting
        bool secret = false;          // input boxes: asked for a secret
    };

    ScriptedPrompter();           // installs itself
    ~ScriptedPrompter() override; // restores the Qt prompter

    // Queue answers: a Button for ask, a QString for input/file dialogs (a null QString cancels).
    void answer(Button b) { m_answers.append(QVariant::fromValue(int(b))); }
    void answer(const QString &s) { m_answers.append(s.isNull() ? QVariant() : QVariant(s)); }
    void cancel() { m_answers.append(QVariant()); }

    QList<Entry> entries;
    QStringList texts() const; // the text of every entry, in order
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear()
    {
        entries.clear();
        m_answers.clear();
    }
    // Called while a box is open, before it is answered: what the program left behind then.
    std::function<void(const Entry &)> whileOpen;

    Button ask(const QString &title, const QString &text, Buttons buttons, Icon icon,
               Button defaultButton) override;
    bool input(const QString &title, const QString &label, QString &value) override;
    bool inputSecret(const QString &title, const QString &label, QString &value) override;
    QString openFile(const FileDialogRequest &request) override;
    QString saveFile(const FileDialogRequest &request) override;

private:
    bool answerInput(QString &value);
    QVariant next();
    QList<QVariant> m_answers;
};

} // namespace platform
