#pragma once
// The template dialog of the hand-over: the click-script template and the four values for
// Kelvoro's registers.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pelkarun {

struct HandoverValues;
class RefreshAbort;

class TZCRForm : public QDialog {
    Q_OBJECT
public:
    explicit TZCRForm(QWidget *parent = nullptr);

    void setValues(const HandoverValues &values);
    HandoverValues values() const;
    // OK is waiting for the template refresh.
    bool isRefreshing() const { return m_refresh != nullptr; }

    QComboBox *LabeledEdit1 = nullptr; // template path; its list holds the templates of "Script"
    QLineEdit *LabeledEdit2 = nullptr; // ZAHL1
    QLineEdit *LabeledEdit3 = nullptr; // ZAHL2
    QLineEdit *LabeledEdit4 = nullptr; // TEXT1 (login name)
    QLineEdit *LabeledEdit5 = nullptr; // TEXT2 (password, masked)
    QPushButton *BitBtn1 = nullptr;    // browse
    QPushButton *BitBtn2 = nullptr;    // OK
    QPushButton *BitBtn3 = nullptr;    // Cancel

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;

public:
    void done(int result) override;

private:
    bool numbersAreValid();

    RefreshAbort *m_refresh = nullptr; // the refresh under way, if any
    bool m_text2Unreadable = false;    // the stored password could not be read
};

} // namespace pelkarun
