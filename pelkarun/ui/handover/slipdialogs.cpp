#include "pelkarun/ui/handover/slipdialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>

namespace pelkarun {

namespace {

// Qt's page-setup pane finds a printer's paper in its list of standard sizes only; a custom
// size (such as a slip's 100 × 210 mm) falls back to the list's first entry. This selects
// "Custom" with the paper's width and height in the pane inside dialog, when it has one.
void showPaperInPane(QWidget *dialog, const QPageLayout &paper)
{
    auto *sizes = dialog->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    auto *width = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("pageWidth"));
    auto *height = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("pageHeight"));
    auto *units = dialog->findChild<QComboBox *>(QStringLiteral("unitCombo"));
    if (!sizes || !width || !height)
        return;
    const QVariant wanted = QVariant::fromValue(paper.pageSize());
    const int standard = sizes->findData(wanted);
    if (standard >= 0) {
        sizes->setCurrentIndex(standard);
        return;
    }
    int custom = -1; // the one entry without a size of its own
    for (int i = 0; i < sizes->count() && custom < 0; ++i)
        if (!sizes->itemData(i).isValid())
            custom = i;
    if (custom < 0)
        return;
    QPageLayout::Unit unit = QPageLayout::Millimeter;
    if (units && units->currentData().canConvert<QPageLayout::Unit>())
        unit = units->currentData().value<QPageLayout::Unit>();
    const QSizeF size = paper.fullRect(unit).size();
    sizes->setCurrentIndex(custom);
    width->setValue(size.width());
    height->setValue(size.height());
}

// Watches the print dialog's properties pane: shows the paper when it opens and remembers
// whether the user confirmed it.
class PropertiesWatch : public QObject {
public:
    PropertiesWatch(QPrintDialog *dialog, const QPageLayout &paper)
        : QObject(dialog), m_dialog(dialog), m_paper(paper)
    {
        // The pane is a window of its own, made only when needed: watch every window's show.
        qApp->installEventFilter(this);
    }
    ~PropertiesWatch() override { qApp->removeEventFilter(this); }
    bool confirmedByUser() const
    {
        for (QDialog *pane : m_dialog->findChildren<QDialog *>())
            if (m_confirmed.contains(pane))
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *pane = qobject_cast<QDialog *>(watched);
        if (!pane || pane == m_dialog || !insideDialog(pane))
            return false;
        if (event->type() == QEvent::Show) {
            // Only at its first showing: later it shows what the user chose there.
            if (!m_prepared.contains(pane))
                showPaperInPane(pane, m_paper);
            m_prepared.insert(pane);
        } else if (pane->result() == QDialog::Accepted)
            m_confirmed.insert(pane);
        else
            m_confirmed.remove(pane);
        return false;
    }

private:
    bool insideDialog(const QObject *o) const
    {
        for (; o; o = o->parent())
            if (o == m_dialog)
                return true;
        return false;
    }

    QPrintDialog *m_dialog;
    QPageLayout m_paper;
    QSet<QObject *> m_prepared;
    QSet<QObject *> m_confirmed;
};

} // namespace

bool execSlipPrintDialog(QPrinter *printer, const QPageLayout &paper, QWidget *parent)
{
    printer->setPageLayout(paper);
    QPrintDialog dialog(printer, parent);
    auto *watch = new PropertiesWatch(&dialog, paper);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Without the user's choice in the properties pane the dialog filled in its fallback
    // paper; the slip's own stands.
    if (!watch->confirmedByUser())
        printer->setPageLayout(paper);
    return true;
}

bool execSlipPageSetupDialog(QPrinter *printer, const QPageLayout &paper, QWidget *parent)
{
    printer->setPageLayout(paper);
    QPageSetupDialog dialog(printer, parent);
    showPaperInPane(&dialog, paper);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace pelkarun
