#pragma once
// The number-choice dialog: fifty boxes for the numbers 1..50 whose hints hold their weights.
// The tip editor ticks a row's numbers in it (with a random-pick animation); the tip generator
// shows its weighted pool in it and reads ticks and weights back.
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QString>
#include <array>

class QFrame;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

namespace pelkarun {

class TForm6;

// A number's box; knows whether a tick change comes from the user (mouse or keyboard).
class NumberCheckBox : public QCheckBox {
    Q_OBJECT
public:
    NumberCheckBox(int number, TForm6 *form, QWidget *parent);
    int number() const { return m_number; }
    bool userChanging() const { return m_userChanging; }

protected:
    void nextCheckState() override;
    void mousePressEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    int m_number;
    TForm6 *m_form;
    bool m_userChanging = false;
};

class TForm6 : public QDialog {
    Q_OBJECT
public:
    // Modal results as the callers read them from exec().
    enum ModalResult {
        mrNone = 0,
        mrOk = 1,
        mrCancel = 2,
        mrAbort = 3,
        mrRetry = 4
    };
    // The pool holds at most this many entries; weights read from a value list are kept in range.
    static constexpr int kMaxWeight = 501;

    explicit TForm6(QWidget *parent = nullptr);

    int MaxTipp = 5;
    int MaxZahl = 50;
    QString Zufall = QStringLiteral("Zufall");
    QString Stopp = QStringLiteral("Stopp");

    NumberCheckBox *checkBox(int number) const; // 1..50, else nullptr
    QString hint(int number) const;             // the weight text
    void setHint(int number, const QString &text);
    QColor boxColour(int number) const;
    void setBoxColour(int number, const QColor &colour);
    static QColor paleColour(); // the tooltip background of the platform
    static QColor yellowColour() { return QColor(255, 255, 0); }
    QString weightDisplay() const; // the status bar's text

    bool animationRunning() const;
    int losgeht() const { return Losgeht; }
    bool minus() const { return Minus; }

    // Handlers (callable from the program and tests as the controls call them).
    void CheckBox49Click(NumberCheckBox *box);
    void CheckBox1MouseDown(NumberCheckBox *box, Qt::MouseButton button);
    void CheckBox2MouseMove(NumberCheckBox *box);
    void BitBtn4Click();
    void Timer1Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();

    void done(int result) override;
    // The main window the dialog is centred on (the program's "Form1" when none is given).
    static QWidget *mainWindow();
    void reject() override; // title-bar close and Escape: Cancel

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormClose();
    void showWeight(NumberCheckBox *box);

    std::array<NumberCheckBox *, 51> m_boxes{};
    std::array<int, 27> Tippreihe{}; // positions 1..26
    int Losgeht = 1;
    bool Minus = false;
    NumberCheckBox *m_rightPressing = nullptr; // the box whose right-button press runs the rule

    QFrame *Panel1 = nullptr; // a panel, so that a language file may replace its hint
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QTimer *Timer1 = nullptr;
};

// Fills a placeholder text "... %s ... %s ..." literally, one value per placeholder in order;
// a value that itself holds "%s" is never read as a placeholder.
QString fillPlaceholders(const QString &format, const QStringList &values);

} // namespace pelkarun
