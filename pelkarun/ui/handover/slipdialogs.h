#pragma once
// The print and page-setup dialogs for a slip: both start from the slip's own paper, custom
// sizes included, so that accepting them unchanged prints on that paper.
#include <QPageLayout>

class QPrinter;
class QWidget;

namespace pelkarun {

// The print dialog for printer, which is set to paper first. True when the user confirmed;
// the printer then holds the paper the user chose, or paper when the user chose none.
bool execSlipPrintDialog(QPrinter *printer, const QPageLayout &paper, QWidget *parent);
// The page-setup dialog, opened on paper. True when the user confirmed; the printer then holds
// the chosen paper.
bool execSlipPageSetupDialog(QPrinter *printer, const QPageLayout &paper, QWidget *parent);

} // namespace pelkarun
