/*
 * A modal dialog for choosing a click-script template (.zcr) and entering the four hand-over
 * values: two numbers, one text and one masked password. setValues fills the fields, and values
 * reads them back. When the stored password could not be read, that flag is passed back only while
 * the password field stays untouched. Each time the dialog is shown, the template list is rebuilt
 * from the script folder and any preset path is kept. OK checks the two number fields, then runs
 * the template refresh while m_refresh points at its abort object. done() aborts that refresh on
 * any non-accept end and fills empty number fields with "0" before closing.
 */
#include "pelkarun/ui/handover/tzcrform.h"

#include "pelkarun/core/handover/handover.h"
#include "pelkarun/core/handover/templaterefresh.h"
#include "pelkarun/ui/handover/pathedit.h"
#include "platform/prompter.h"
#include "platform/regional.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pelkarun {

namespace {

// ZAHL1 and ZAHL2 become Kelvoro's number registers; anything else is refused before it leaves.
const QString kNotANumber = QStringLiteral("%1 muss eine Zahl sein (leer gilt als 0).");
const QString kText2KeptPlaceholder = QStringLiteral("gespeichertes Passwort bleibt");

// Both widgets are children of parent and sit in columns 0 and 1 of the given row. Making the edit
// the label's buddy lets the label's mnemonic move focus to the edit.
QLineEdit *labeledEdit(QWidget *parent, QGridLayout *grid, int row, const QString &name,
                       const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}
} // namespace

// Every widget gets the dialog as parent, so the dialog owns them all. Cancel is wired to reject,
// which ends in done(), so Cancel gets the same abort and zero-filling as any other close.
TZCRForm::TZCRForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZCRForm"));
    setWindowTitle(QStringLiteral("Script für Zahlenübergabe auswählen!"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *label1 = new QLabel(QStringLiteral("Tarvelins Click-Script File"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label1);

    auto *pathRow = new QHBoxLayout;
    LabeledEdit1 = new QComboBox(this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit1->setEditable(true);
    // Long template paths keep their file name in sight; the whole path is the tool tip.
    LabeledEdit1->setLineEdit(new PathLineEdit(LabeledEdit1));
    LabeledEdit1->view()->setTextElideMode(Qt::ElideMiddle);
    // Typed paths are not added to the list, so the list holds only the files FormShow found.
    LabeledEdit1->setInsertPolicy(QComboBox::NoInsert);
    LabeledEdit1->setMinimumContentsLength(40);
    label1->setBuddy(LabeledEdit1);
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QString(), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Tarvelins Click Script"));
    pathRow->addWidget(LabeledEdit1, 1);
    pathRow->addWidget(BitBtn1);
    layout->addLayout(pathRow);

    auto *label2 = new QLabel(QStringLiteral("Parameter "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(label2);
    auto *grid = new QGridLayout;
    LabeledEdit2 =
        labeledEdit(this, grid, 0, QStringLiteral("LabeledEdit2"), QStringLiteral("ZAHL1"));
    LabeledEdit3 =
        labeledEdit(this, grid, 1, QStringLiteral("LabeledEdit3"), QStringLiteral("ZAHL2"));
    LabeledEdit4 =
        labeledEdit(this, grid, 2, QStringLiteral("LabeledEdit4"), QStringLiteral("TEXT1"));
    LabeledEdit5 =
        labeledEdit(this, grid, 3, QStringLiteral("LabeledEdit5"), QStringLiteral("TEXT2"));
    LabeledEdit5->setEchoMode(QLineEdit::Password);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Enter in any field triggers OK.
    BitBtn2->setDefault(true);
    BitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Abbrechen"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TZCRForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TZCRForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TZCRForm::setValues(const HandoverValues &v)
{
    LabeledEdit1->setCurrentText(v.script);
    LabeledEdit2->setText(v.zahl1);
    LabeledEdit4->setText(v.text1);
    LabeledEdit3->setText(v.zahl2);
    LabeledEdit5->setText(v.text2);
    // An empty field must not pass for the password that could not be read.
    m_text2Unreadable = v.text2Unreadable;
    LabeledEdit5->setPlaceholderText(m_text2Unreadable ? kText2KeptPlaceholder : QString());
}

HandoverValues TZCRForm::values() const
{
    HandoverValues v{LabeledEdit1->currentText(), LabeledEdit2->text(), LabeledEdit4->text(),
                     LabeledEdit3->text(), LabeledEdit5->text()};
    // setText in setValues clears isModified, and any edit by the user sets it. So an untouched
    // empty field keeps the flag, while typing, or clearing and retyping, turns it off and the
    // typed text counts.
    v.text2Unreadable = m_text2Unreadable && !LabeledEdit5->isModified();
    return v;
}

void TZCRForm::showEvent(QShowEvent *event)
{
    // FormShow runs before the base handler, so the list is refilled on every show, not only the
    // first.
    FormShow();
    QDialog::showEvent(event);
    // The focus on OK: in the template box the path would show as a plain edit, cut at the start.
    BitBtn2->setFocus();
}

void TZCRForm::FormShow()
{
    // The current text is saved before clear(), because clearing the box also empties its edit
    // text.
    const QString preset = LabeledEdit1->currentText();
    LabeledEdit1->clear();
    const QFileInfoList entries =
        QDir(scriptFolder())
            .entryInfoList({QStringLiteral("*.zcr")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : entries) {
        LabeledEdit1->addItem(fi.absoluteFilePath());
        LabeledEdit1->setItemData(LabeledEdit1->count() - 1, fi.absoluteFilePath(),
                                  Qt::ToolTipRole);
    }
    if (!preset.isEmpty())
        LabeledEdit1->setCurrentText(preset);
    else if (LabeledEdit1->count() > 0)
        LabeledEdit1->setCurrentIndex(LabeledEdit1->count() - 1);
}

void TZCRForm::BitBtn1Click()
{
    platform::FileDialogRequest request;
    request.directory = scriptFolder();
    request.fileName = LabeledEdit1->currentText();
    request.filter = QStringLiteral("Tarvelins Click Script (*.zcr)");
    request.defaultSuffix = QStringLiteral("zcr");
    // An empty result means the file dialog was cancelled, and the current path stays.
    const QString chosen = platform::prompter().openFile(request);
    if (!chosen.isEmpty())
        LabeledEdit1->setCurrentText(chosen);
}

bool TZCRForm::numbersAreValid()
{
    for (QLineEdit *edit : {LabeledEdit2, LabeledEdit3}) {
        // An empty field passes because FormClose later turns it into "0". Checking stops at the
        // first bad field, so ZAHL2 is looked at only once ZAHL1 parses.
        if (edit->text().isEmpty() || platform::parseNumber(edit->text()))
            continue;
        const QString caption =
            edit == LabeledEdit2 ? QStringLiteral("ZAHL1") : QStringLiteral("ZAHL2");
        platform::prompter().ask(windowTitle(), kNotANumber.arg(caption), platform::Ok,
                                 platform::Icon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

void TZCRForm::BitBtn2Click()
{
    // A second OK while a refresh is still under way is ignored.
    if (m_refresh || !numbersAreValid())
        return;
    // The dialog stays usable while the refresh waits; Cancel then ends it (done()).
    RefreshAbort refresh;
    // The pointer points at a local object, so it is cleared again below before the object goes
    // out of scope, because done() dereferences it.
    m_refresh = &refresh;
    BitBtn2->setEnabled(false);
    // Any failure leaves the template as it is and shows nothing.
    refreshTemplate(LabeledEdit1->currentText(), templateServer(), 5000, &refresh);
    m_refresh = nullptr;
    BitBtn2->setEnabled(true);
    // If done() aborted the refresh, the dialog has already ended with the other result, so
    // accept() is skipped.
    if (!refresh.isAborted())
        accept();
}

void TZCRForm::FormClose()
{
    // This runs on every end of the dialog, Cancel included, so after it ends both number fields
    // hold text.
    if (LabeledEdit2->text().isEmpty())
        LabeledEdit2->setText(QStringLiteral("0"));
    if (LabeledEdit3->text().isEmpty())
        LabeledEdit3->setText(QStringLiteral("0"));
}

void TZCRForm::done(int result)
{
    // Cancel (or closing the window) while OK waits for the refresh wins over OK.
    if (m_refresh && result != QDialog::Accepted)
        m_refresh->abort();
    // It runs for every result, before the base class closes the dialog.
    FormClose();
    QDialog::done(result);
}

} // namespace pelkarun
