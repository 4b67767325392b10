#pragma once
// The message dialog of MELDUNG: lines: the text, read-only and centred in large letters on the
// tool-tip colour, above an OK button. The main window owns the one instance; the program's
// prompter shows script messages in it.
#include "platform/ui/qtprompter.h"

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace kelvoro {

class TMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit TMsgBox(QWidget *parent = nullptr);
    ~TMsgBox() override;

    // Shows the text modally until OK is pressed or the box is closed.
    void showText(const QString &title, const QString &text);

    // The box of the running program; nullptr before the main window made it or after it is gone.
    static TMsgBox *instance();

    QTextEdit *RichEdit1 = nullptr;
    QPushButton *Button1 = nullptr;
};

// Kelvoro's prompter: Qt's dialogs, and script messages in the TMsgBox.
class KelvoroPrompter : public platform::QtPrompter {
public:
    void messageView(const QString &title, const QString &text) override;
};

// Makes KelvoroPrompter the program's default prompter.
void installKelvoroPrompter();

} // namespace kelvoro
