#pragma once
// The option chooser: the options of a select box as "text<TAB>value" lines; a click on a line
// chooses it and closes the chooser.
#include "kelvoro/core/elementlines.h"

#include <QDialog>
#include <optional>

class QListWidget;
class QPushButton;

namespace kelvoro {

class TAuswahlfenster : public QDialog {
    Q_OBJECT
public:
    explicit TAuswahlfenster(QWidget *parent = nullptr);

    // Shows the options modally; the chosen option's value, nullopt when closed without a choice.
    std::optional<QString> choose(const QList<ChooserOption> &options);

    void ListBox1Click();

    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;

private:
    std::optional<QString> m_chosen;
};

} // namespace kelvoro
