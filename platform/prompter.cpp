#include "platform/prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

namespace platform {

namespace {
QtPrompter &qtPrompter()
{
    static QtPrompter p;
    return p;
}
Prompter *g_prompter = nullptr;

QString windowTitle(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}
} // namespace

Prompter &prompter() { return g_prompter ? *g_prompter : qtPrompter(); }
void setPrompter(Prompter *p) { g_prompter = p; }

Button QtPrompter::ask(const QString &title, const QString &text, Buttons buttons, Icon icon, Button defaultButton)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(windowTitle(title));
    box.setTextFormat(Qt::PlainText); // texts may come from a server: never render them
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    static const struct { Button ours; QMessageBox::StandardButton qt; } map[] = {
        {Ok, QMessageBox::Ok}, {Cancel, QMessageBox::Cancel}, {Yes, QMessageBox::Yes}, {No, QMessageBox::No},
        {Abort, QMessageBox::Abort}, {Retry, QMessageBox::Retry}, {Ignore, QMessageBox::Ignore},
        {YesToAll, QMessageBox::YesToAll}, {NoToAll, QMessageBox::NoToAll}};
    QMessageBox::StandardButtons qtButtons;
    for (const auto &m : map)
        if (buttons & m.ours)
            qtButtons |= m.qt;
    if (!qtButtons)
        qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    for (const auto &m : map)
        if (m.ours == defaultButton)
            box.setDefaultButton(m.qt);
    const int r = box.exec();
    for (const auto &m : map)
        if (m.qt == r)
            return m.ours;
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

bool QtPrompter::input(const QString &title, const QString &label, QString &value)
{
    bool ok = false;
    const QString r = QInputDialog::getText(QApplication::activeWindow(), windowTitle(title), label,
                                            QLineEdit::Normal, value, &ok);
    if (ok)
        value = r;
    return ok;
}

static QString startPath(const FileDialogRequest &r)
{
    if (r.fileName.isEmpty())
        return r.directory;
    if (r.directory.isEmpty() || QDir::isAbsolutePath(r.fileName))
        return r.fileName;
    return QDir(r.directory).filePath(r.fileName);
}

QString QtPrompter::openFile(const FileDialogRequest &request)
{
    QFileDialog dlg(QApplication::activeWindow(), request.caption, startPath(request), request.filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(request.defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString QtPrompter::saveFile(const FileDialogRequest &request)
{
    QFileDialog dlg(QApplication::activeWindow(), request.caption, startPath(request), request.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(request.defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

ScriptedPrompter::ScriptedPrompter() { setPrompter(this); }
ScriptedPrompter::~ScriptedPrompter()
{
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

Button ScriptedPrompter::ask(const QString &title, const QString &text, Buttons buttons, Icon, Button)
{
    entries.append({Kind::Ask, title, text, buttons, {}});
    const QVariant a = next();
    if (a.isValid() && a.typeId() == QMetaType::Int)
        return Button(a.toInt());
    // Without a queued answer: the answer that closing the box gives.
    if (buttons & Cancel) return Cancel;
    if (buttons & No) return No;
    return Ok;
}

bool ScriptedPrompter::input(const QString &title, const QString &label, QString &value)
{
    entries.append({Kind::Input, title, label, 0, value});
    const QVariant a = next();
    if (!a.isValid() || a.typeId() != QMetaType::QString)
        return false;
    value = a.toString();
    return true;
}

QString ScriptedPrompter::openFile(const FileDialogRequest &request)
{
    entries.append({Kind::OpenFile, request.caption, request.caption, 0, startPath(request)});
    const QVariant a = next();
    return a.isValid() ? a.toString() : QString();
}

QString ScriptedPrompter::saveFile(const FileDialogRequest &request)
{
    entries.append({Kind::SaveFile, request.caption, request.caption, 0, startPath(request), request.confirmOverwrite});
    const QVariant a = next();
    return a.isValid() ? a.toString() : QString();
}

} // namespace platform
