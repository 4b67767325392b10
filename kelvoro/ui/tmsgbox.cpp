/*
 * Builds the message dialog and keeps every box made in a list of guarded pointers, so that the
 * prompter can show a script's message in the newest box still alive. instance() drops entries
 * whose box was destroyed and returns the last one. KelvoroPrompter asks instance() first and
 * falls back to the QtPrompter view when no box is alive.
 */
#include "kelvoro/ui/tmsgbox.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QToolTip>
#include <QVBoxLayout>

namespace kelvoro {

namespace {
// Every box made, the newest last; a closed window takes its box along.
QList<QPointer<TMsgBox>> &instances()
{
    static QList<QPointer<TMsgBox>> list;
    return list;
}
} // namespace

TMsgBox::TMsgBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MsgBox"));
    auto *layout = new QVBoxLayout(this);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setAcceptRichText(false); // a script's text is shown, never rendered
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(19);
    RichEdit1->setFont(font);
    QPalette palette = RichEdit1->palette();
    const QPalette tip = QToolTip::palette();
    // The tool-tip colours are read from the Inactive group only and written to all three groups,
    // so the box looks the same whether or not it has focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base,
                         tip.color(QPalette::Inactive, QPalette::ToolTipBase));
        palette.setColor(group, QPalette::Text,
                         tip.color(QPalette::Inactive, QPalette::ToolTipText));
    }
    RichEdit1->setPalette(palette);
    layout->addWidget(RichEdit1, 1);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 300);
    instances().append(this);
}

TMsgBox::~TMsgBox() = default;

TMsgBox *TMsgBox::instance()
{
    auto &list = instances();
    // Entries of destroyed boxes read null, so removing them first leaves either a living box last
    // or an empty list.
    list.removeAll(nullptr);
    return list.isEmpty() ? nullptr : list.constLast().data();
}

void TMsgBox::showText(const QString &title, const QString &text)
{
    setWindowTitle(title);
    RichEdit1->setPlainText(text);
    QTextOption option = RichEdit1->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    RichEdit1->document()->setDefaultTextOption(option);
    Button1->setFocus();
    // Blocks until Button1 accepts or the dialog is closed; the next call overwrites title and
    // text.
    exec();
}

void KelvoroPrompter::messageView(const QString &title, const QString &text)
{
    if (TMsgBox *box = TMsgBox::instance()) {
        box->showText(title, text);
        return;
    }
    QtPrompter::messageView(title, text);
}

void installKelvoroPrompter()
{
    // Static, so the registered prompter lives until the program ends, and repeated calls register
    // the same object.
    static KelvoroPrompter prompter;
    platform::setDefaultPrompter(&prompter);
}

} // namespace kelvoro
