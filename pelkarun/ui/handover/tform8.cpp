#include "pelkarun/ui/handover/tform8.h"

#include <QLabel>
#include <QLineEdit>

namespace pelkarun {

TForm8::TForm8(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Positionierung des Scheindruckes"));
    struct Field {
        QLineEdit **edit;
        const char *name;
        const char *caption;
        const char *text;
    };
    const Field fields[] = {
        {&Edit1, "Edit1", "Feldhöhe:", "14"},   {&Edit2, "Edit2", "Feldweite:", "14"},
        {&Edit3, "Edit3", "Höhe", "5"},         {&Edit4, "Edit4", "Breite:", "5"},
        {&Edit5, "Edit5", "Zeilen:", "10"},     {&Edit6, "Edit6", "Spalten:", "5"},
    };
    int y = 10;
    for (const Field &f : fields) {
        auto *l = new QLabel(QString::fromUtf8(f.caption), this);
        l->setGeometry(10, y + 2, 90, 20);
        *f.edit = new QLineEdit(QString::fromLatin1(f.text), this);
        (*f.edit)->setObjectName(QString::fromLatin1(f.name));
        (*f.edit)->setGeometry(100, y, 60, 22);
        y += 28;
    }
}

} // namespace pelkarun
