/*
 * Declares that dialog as a plain QDialog with one constructor.
 */
#pragma once
#include <QDialog>

namespace pelkarun {

class TAbgabeForm : public QDialog {
    Q_OBJECT
public:
    explicit TAbgabeForm(QWidget *parent = nullptr);
};

} // namespace pelkarun
