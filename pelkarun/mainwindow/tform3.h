/*
 * Declares that dialog as a plain QDialog with one constructor.
 */
#pragma once
#include <QDialog>

namespace pelkarun {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
};

} // namespace pelkarun
