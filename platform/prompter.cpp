/*
 * Routes every prompt through one process-wide Prompter, picked in order: the installed one, then
 * the default, then a built-in one that answers as a closed box would. ScriptedPrompter installs
 * itself when built and uninstalls itself when destroyed. Each of its prompts appends an Entry and
 * then takes the next queued answer. When that answer is missing or of the wrong type, it falls
 * back to the closed-box answer.
 */
#include "platform/prompter.h"

#include <QDir>

namespace platform {

namespace {

// Without a window library nobody can answer: every prompt ends as closing it would.
class ClosedPrompter : public Prompter {
public:
    Button ask(const QString &, const QString &, Buttons buttons, Icon, Button) override
    {
        // Example: Yes|No gives No and Ok|Cancel gives Cancel, while Yes alone gives Ok even
        // though Ok was not offered.
        return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
    }
    bool input(const QString &, const QString &, QString &) override { return false; }
    QString openFile(const FileDialogRequest &) override { return {}; }
    QString saveFile(const FileDialogRequest &) override { return {}; }
};

Prompter *g_prompter = nullptr;
Prompter *g_defaultPrompter = nullptr;

} // namespace

Prompter &prompter()
{
    if (g_prompter)
        return *g_prompter;
    if (g_defaultPrompter)
        return *g_defaultPrompter;
    // A function-local static, so a prompter exists even before any default is set.
    static ClosedPrompter closed;
    return closed;
}
void setPrompter(Prompter *p) { g_prompter = p; }
void setDefaultPrompter(Prompter *p) { g_defaultPrompter = p; }

QString FileDialogRequest::startPath() const
{
    if (fileName.isEmpty())
        return directory;
    // An absolute fileName is returned as it is; otherwise "/tmp" with "a.txt" gives "/tmp/a.txt".
    if (directory.isEmpty() || QDir::isAbsolutePath(fileName))
        return fileName;
    return QDir(directory).filePath(fileName);
}

ScriptedPrompter::ScriptedPrompter() { setPrompter(this); }
ScriptedPrompter::~ScriptedPrompter()
{
    // Only uninstalls itself while still current, so a prompter installed after this one stays.
    if (g_prompter == this)
        setPrompter(nullptr);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const auto &e : entries)
        out << e.text;
    return out;
}

QVariant ScriptedPrompter::next()
{
    if (m_answers.isEmpty())
        return {};
    return m_answers.takeFirst();
}

Button ScriptedPrompter::ask(const QString &title, const QString &text, Buttons buttons, Icon,
                             Button)
{
    // Recorded before whileOpen runs, so the callback sees this prompt as the last entry.
    entries.append({Kind::Ask, title, text, buttons, {}});
    if (whileOpen)
        whileOpen(entries.last());
    const QVariant a = next();
    // Only an Int answer counts as a button; a queued QString or cancel() is still consumed but
    // falls through to the closed-box answer.
    if (a.isValid() && a.typeId() == QMetaType::Int)
        return Button(a.toInt());
    // Without a queued answer: the answer that closing the box gives.
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    return Ok;
}

bool ScriptedPrompter::input(const QString &title, const QString &label, QString &value)
{
    entries.append({Kind::Input, title, label, 0, value});
    return answerInput(value);
}

bool ScriptedPrompter::inputSecret(const QString &title, const QString &label, QString &value)
{
    entries.append({Kind::Input, title, label, 0, value, true, true});
    return answerInput(value);
}

bool ScriptedPrompter::answerInput(QString &value)
{
    const QVariant a = next();
    // A Button queued for an input box counts as a cancel and leaves value untouched.
    if (!a.isValid() || a.typeId() != QMetaType::QString)
        return false;
    value = a.toString();
    return true;
}

QString ScriptedPrompter::openFile(const FileDialogRequest &request)
{
    entries.append({Kind::OpenFile, request.caption, request.caption, 0, request.startPath()});
    const QVariant a = next();
    // Any valid answer is turned to text, so a queued Button comes back as its number in a string.
    return a.isValid() ? a.toString() : QString();
}

QString ScriptedPrompter::saveFile(const FileDialogRequest &request)
{
    entries.append({Kind::SaveFile, request.caption, request.caption, 0, request.startPath(),
                    request.confirmOverwrite});
    const QVariant a = next();
    return a.isValid() ? a.toString() : QString();
}

} // namespace platform
