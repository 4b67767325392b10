#pragma once
// The prompter of the real program: Qt's message boxes, input boxes and file dialogs. Linking
// platform_ui makes it the default prompter before main() runs.
#include "platform/prompter.h"

namespace platform {

class QtPrompter : public Prompter {
public:
    Button ask(const QString &title, const QString &text, Buttons buttons, Icon icon,
               Button defaultButton) override;
    bool input(const QString &title, const QString &label, QString &value) override;
    bool inputSecret(const QString &title, const QString &label, QString &value) override;
    QString openFile(const FileDialogRequest &request) override;
    QString saveFile(const FileDialogRequest &request) override;
};

} // namespace platform
