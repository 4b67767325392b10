/*
 * Prompter requests become modal Qt dialogs, parented to the active window if there is one;
 * message and input boxes use the application's display name when given an empty title. A
 * file-scope QtPrompter is made the default during static initialisation, and the exported
 * constant at the end keeps this file linked. ask translates between the prompter's button flags
 * and Qt's standard buttons through one table, which serves for the offered set, the default and
 * the answer.
 */
#include "platform/ui/qtprompter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

namespace platform {

namespace {

// Defined before g_installed in this file, so it is already constructed when registered, and it
// lives as long as the program does.
QtPrompter g_qtPrompter;

// Runs while the program's static objects are set up: the Qt prompter is the default before
// anything can prompt.
const bool g_installed = [] {
    setDefaultPrompter(&g_qtPrompter);
    return true;
}();

QString windowTitle(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

} // namespace

Button QtPrompter::ask(const QString &title, const QString &text, Buttons buttons, Icon icon,
                       Button defaultButton)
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
    static const struct {
        Button ours;
        QMessageBox::StandardButton qt;
    } map[] = {{Ok, QMessageBox::Ok},          {Cancel, QMessageBox::Cancel},
               {Yes, QMessageBox::Yes},        {No, QMessageBox::No},
               {Abort, QMessageBox::Abort},    {Retry, QMessageBox::Retry},
               {Ignore, QMessageBox::Ignore},  {YesToAll, QMessageBox::YesToAll},
               {NoToAll, QMessageBox::NoToAll}};
    // For Yes | No the box offers Qt's Yes and No; flags with no table entry are dropped, and when
    // nothing is left only Ok is offered.
    QMessageBox::StandardButtons qtButtons;
    for (const auto &m : map)
        if (buttons & m.ours)
            qtButtons |= m.qt;
    if (!qtButtons)
        qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    // A defaultButton with no table entry leaves the choice of default to Qt.
    for (const auto &m : map)
        if (m.ours == defaultButton)
            box.setDefaultButton(m.qt);
    const int r = box.exec();
    // exec returns the standard button that was clicked, and the table maps it back.
    for (const auto &m : map)
        if (m.qt == r)
            return m.ours;
    // Any other result counts as Cancel when that was offered, else as No, else as Ok; with Yes |
    // No that is No.
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

namespace {
bool inputBox(const QString &title, const QString &label, QString &value, QLineEdit::EchoMode echo)
{
    bool ok = false;
    const QString r = QInputDialog::getText(QApplication::activeWindow(), windowTitle(title), label,
                                            echo, value, &ok);
    // value is both the initial text and the answer; a cancelled dialog leaves it as it was.
    if (ok)
        value = r;
    return ok;
}
} // namespace

bool QtPrompter::input(const QString &title, const QString &label, QString &value)
{
    return inputBox(title, label, value, QLineEdit::Normal);
}

bool QtPrompter::inputSecret(const QString &title, const QString &label, QString &value)
{
    return inputBox(title, label, value, QLineEdit::Password);
}

QString QtPrompter::openFile(const FileDialogRequest &request)
{
    QFileDialog dlg(QApplication::activeWindow(), request.caption, request.startPath(),
                    request.filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the user choose a single file that already exists.
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(request.defaultSuffix);
    // An empty string means the dialog was cancelled.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString QtPrompter::saveFile(const FileDialogRequest &request)
{
    QFileDialog dlg(QApplication::activeWindow(), request.caption, request.startPath(),
                    request.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is asked only when the request wants it.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(request.defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

} // namespace platform

// Referenced by the link options of platform_ui, so that every program linking it keeps this
// file and with it the default above.
extern "C" {
extern const int tarvelin_platform_ui_prompter;
// C naming keeps the symbol name exactly as written, so link options can refer to it.
const int tarvelin_platform_ui_prompter = 1;
}
