#pragma once
#include <QDialog>

class QLineEdit;

namespace pelkarun {

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget *parent = nullptr);

    // Cell height, cell width, block distances down and across, number-block rows and columns;
    // the main window keeps their texts as "Edit1F8".."Edit6F8".
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
};

} // namespace pelkarun
