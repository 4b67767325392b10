/*
 * Declares that dialog as a plain QDialog with one constructor.
 */
#pragma once
#include <QDialog>

namespace pelkarun {

class TZCRForm : public QDialog {
    Q_OBJECT
public:
    explicit TZCRForm(QWidget *parent = nullptr);
};

} // namespace pelkarun
