#pragma once
// The element lists's list lines and the script lines it inserts, without widgets: what a line
// of the frame, form, field or link list says, and what a double click on it writes.
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvoro {

enum class InspectedKind {
    Link,
    Input,
    Select,
    Form,
    IFrame,
    Frame
};

// One element of a list, as the page reported it. Texts hold no line breaks.
struct InspectedElement {
    InspectedKind kind = InspectedKind::Input;
    int index = 0;         // position in the walked collection (the document's, or the form's)
    int documentIndex = 0; // position in the document's collection of all elements
    QString name;
    QString text; // href (links), value or inner HTML (fields), action (forms), src (frames)
    bool password = false; // a password field: its value is never shown or inserted
};

inline constexpr char kMaskedValue[] = "********";
inline constexpr char kPasswordPlaceholder[] = "[TEXT2]";

// The list line of an element ("LINK 3;href-and-name;", "INPUT 17;q;abc", ...).
QString elementListLine(const InspectedElement &e);

// A list line split: I is the text after the first blank up to the first ";", the name the
// text between the first and the second ";".
struct ParsedElementListLine {
    QString index;
    QString name;
    bool hasName() const { return !name.trimmed().isEmpty(); }
};
ParsedElementListLine parseElementListLine(const QString &line);

// The value a double click on an INPUT line inserts: the text after the second ";", or, when
// that holds a ";" itself, what follows its first ";".
QString inputLineValue(const QString &line);

// The options of a SELECT line's markup: option text and value, in order.
struct ChooserOption {
    QString text;
    QString value;
    QString line() const { return text + QLatin1Char('\t') + value; }
};
QList<ChooserOption> chooserOptions(const QString &selectLine);

// The lines a double click on a field inserts, in order. form: FFormular (blank = index mode).
// In form mode a field without a name is addressed by its position in the document.
QStringList fieldScriptLines(const QString &frame, const QString &form,
                             const InspectedElement &field, const QString &value);

// The line a double click on a link inserts: the href and name run together when they hold a
// "/" (a navigation line), else the click on the element's position.
QString linkScriptLine(const QString &listLine);

// One line of the element dump, in the first form that could be read (see the page side).
struct DumpedElement {
    QString tag;
    int index = 0;
    bool hasName = false;
    bool innerHtmlReadable = true;
    QString innerHtml;
    QString innerText;
    QString name;
    QString id;
};
// The whole "Elemente.txt": one entry per element, CR LF line ends, line breaks inside an
// element's HTML or text written as CR LF too.
QString elementDump(const QList<DumpedElement> &elements);

// The element report's text (eight lines).
struct ElementReport {
    QString tag, id, innerHtml, innerText, outerText, outerHtml;
    int sourceIndex = -1;
};
QString elementReportText(int x, int y, const ElementReport &r);

} // namespace kelvoro
