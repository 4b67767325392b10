#pragma once
// The draw-entry dialog: the date, five main numbers, the hidden sixth byte and two euro numbers.
#include <QDialog>
#include <array>

class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;

namespace pelkarun {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1 = nullptr;
    std::array<QSpinBox *, 9> UpDown{}; // 1..8; each spinner's line edit is "Edit1".."Edit8"
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *BitBtn1 = nullptr; // abort
    QPushButton *BitBtn2 = nullptr; // OK

    // A draw has five different main numbers and two different euro numbers; the box says which.
    QString invalidReason() const;

public slots:
    void accept() override;
};

} // namespace pelkarun
