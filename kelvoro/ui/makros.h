#pragma once
// The macro scheduler's settings dialog "Makroautomat": six script slots with their intervals,
// and the script-group files that save and load them.
#include "kelvoro/core/macroscheduler.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace kelvoro {

inline constexpr char kScriptFilter[] = "Travelins Klick Script (*.zcr)";
inline constexpr char kGroupLoadFilter[] = "Travelins Klick Script (*.zgr)";
inline constexpr char kGroupSaveFilter[] = "Tarvelins Script Gruppe (*.zgr)";

class TForm1 : public QDialog {
    Q_OBJECT
public:
    // programFolder: where the file dialogs start.
    explicit TForm1(const QString &programFolder, QWidget *parent = nullptr);

    // The slots as the edits hold them (intervals read as the spinners hold them: 2..480).
    MacroSlots macroSlots() const;
    void setMacroSlots(const MacroSlots &value);

    // The picker of slot k (1..6), save and load of a group.
    void pickScript(int slot);
    void SpeedButton7Click();
    void SpeedButton8Click();
    // OK: every interval is made a whole number from 2 to 480 (the user is told), then accepted.
    void BitBtn1Click();

    std::array<QLineEdit *, 6> pathEdits{};     // Edit1 ... Edit6
    std::array<QLineEdit *, 6> intervalEdits{}; // Edit7 ... Edit12
    std::array<QScrollBar *, 6> upDowns{};      // UpDown1 ... UpDown6
    std::array<QToolButton *, 6> pickers{};     // SpeedButton1 ... SpeedButton6
    QToolButton *SpeedButton7 = nullptr;
    QToolButton *SpeedButton8 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

private:
    QLineEdit *edit(int i) const; // "Edit" followed by i, 1..12
    // Brings every interval edit into 2..480; returns the messages of the slots that changed.
    QStringList normaliseIntervals();
    QString m_programFolder;
    QString m_openFileName;
    QString m_saveFileName;
};

} // namespace kelvoro
