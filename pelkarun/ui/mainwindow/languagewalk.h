#pragma once
// The walk over the windows' controls that the language files describe: the writer of the base
// file and the loader go through the same components in the same order, so that each search of
// the loader normally hits the entry after the last one.
#include "pelkarun/core/common/languagefiles.h"

#include <QList>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

namespace pelkarun {

enum class ComponentKind {
    MenuItem,
    Label,
    Panel,
    Button,
    SpeedButton,
    Form,
    CheckBox,
    RadioButton,
    TabSheet,
    OptionGroup,
    Edit,
};

struct TranslatableComponent {
    QPointer<QObject> object;
    ComponentKind kind;
    QString owner;
    QString name;
};

// Dynamic properties the windows may set: "Tag" (8: the loader leaves the control alone; a
// label with another non-zero Tag keeps its caption and gets no entry), "Charset" (the font's
// character set as the files carry it; Qt fonts need none). A group box with the property
// "OptionFileItems" takes its items from the option file, so its buttons have no entries.
inline constexpr const char *kTagProperty = "Tag";
inline constexpr const char *kCharsetProperty = "Charset";
inline constexpr const char *kOptionFileItemsProperty = "OptionFileItems";

// Fixes the order in which a window's components are walked, once, right after the window was
// built. Qt moves a child to the end of its parent's list when it is raised (a tab page shown),
// so the live order depends on what the user looked at; the loader's forward search must meet
// the components in the order in which the base file was written. A second call keeps the
// first order.
void fixComponentOrder(QWidget *form);

// Every component the files know, form by form: the form itself first, then what it holds, in
// the order fixed when the form was built (components made later follow in their live order).
QList<TranslatableComponent> translatableComponents(const QList<QWidget *> &forms);

QString componentCaption(const TranslatableComponent &c); // the caption line as written
QString componentHint(const TranslatableComponent &c);

// The entries the writer writes for the forms, in order.
QList<LanguageEntry> languageEntries(const QList<QWidget *> &forms);

// Applies a load; returns the number of components that took texts.
int applyLanguage(const QList<QWidget *> &forms, LanguageLookup &lookup);

// Gives a window built after a load the captions and hints of another of its class.
void copyComponentTexts(QWidget *from, QWidget *to);

} // namespace pelkarun
