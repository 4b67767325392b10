/*
 * Turns inspected page elements into the text lines of the element list, parses those lines back
 * into index, name and input value, and builds the script lines for filling a field or clicking a
 * link. chooserOptions pulls text and value pairs out of a select element's HTML. elementDump and
 * elementReportText format element data as plain text. List fields are separated by ';' and made
 * single-line, and password values are replaced by fixed texts before they enter a list line or a
 * script line.
 */
#include "kelvoro/core/elementlines.h"

#include <QRegularExpression>

namespace kelvoro {

namespace {
QString kindWord(InspectedKind k)
{
    switch (k) {
    case InspectedKind::Link: return QStringLiteral("LINK");
    case InspectedKind::Input: return QStringLiteral("INPUT");
    case InspectedKind::Select: return QStringLiteral("SELECT");
    case InspectedKind::Form: return QStringLiteral("FORM");
    case InspectedKind::IFrame: return QStringLiteral("IFRAME");
    case InspectedKind::Frame: return QStringLiteral("FRAME");
    }
    return QString();
}

QString oneLine(QString s)
{
    // CRLF is replaced first so that it becomes one blank, not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString crlf(QString s)
{
    // Normalising to LF before expanding keeps an existing CRLF from doubling: "a\r\nb\rc" becomes
    // "a\r\nb\r\nc".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s;
}
} // namespace

QString elementListLine(const InspectedElement &e)
{
    // Example: an Input at index 5 named user with text abc gives "INPUT 5;user;abc".
    const QString head =
        kindWord(e.kind) + QLatin1Char(' ') + QString::number(e.index) + QLatin1Char(';');
    const QString name = oneLine(e.name);
    const QString text = oneLine(e.password ? QString::fromLatin1(kMaskedValue) : e.text);
    switch (e.kind) {
    // Link lines put the text before the name with no separator and end with ';', so parsing reads
    // text and name together as one name field.
    case InspectedKind::Link: return head + text + name + QLatin1Char(';');
    case InspectedKind::Input:
    case InspectedKind::Select: return head + name + QLatin1Char(';') + text;
    case InspectedKind::Form: return head + name + QStringLiteral(";  action: ") + text;
    case InspectedKind::IFrame:
    case InspectedKind::Frame: return head + name + QStringLiteral(";  src: ") + text;
    }
    return head;
}

ParsedElementListLine parseElementListLine(const QString &line)
{
    ParsedElementListLine p;
    // The index lies between the first blank and the first ';' when the blank comes first;
    // otherwise it is everything before the ';'. "INPUT 5;user;abc" gives index 5 and name user.
    // Without any ';' the index is whatever follows the blank, and the name stays empty.
    const int blank = line.indexOf(QLatin1Char(' '));
    const int first = line.indexOf(QLatin1Char(';'));
    if (first < 0) {
        p.index = blank < 0 ? QString() : line.mid(blank + 1);
        return p;
    }
    p.index =
        blank >= 0 && blank < first ? line.mid(blank + 1, first - blank - 1) : line.left(first);
    const int second = line.indexOf(QLatin1Char(';'), first + 1);
    p.name = second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1);
    return p;
}

QString inputLineValue(const QString &line)
{
    const int first = line.indexOf(QLatin1Char(';'));
    const int second = first < 0 ? -1 : line.indexOf(QLatin1Char(';'), first + 1);
    if (second < 0)
        return QString();
    const QString rest = line.mid(second + 1);
    const int inner = rest.indexOf(QLatin1Char(';'));
    // One more ';' is skipped when present, so "INPUT 5;user;a;b" gives b and "INPUT 5;user;abc"
    // gives abc. A line with fewer than two ';' gives an empty value.
    return inner < 0 ? rest : rest.mid(inner + 1);
}

// Each "value" found after the first "<option" yields one entry. The value comes from inside the
// first pair of quotes before the next '>', or is the whole unquoted part; the text runs from that
// '>' up to the next '<'. Example: <option value="1">One</option> gives text One and value 1. A
// value with no closing '>' ends the scan with an empty text.
QList<ChooserOption> chooserOptions(const QString &selectLine)
{
    QList<ChooserOption> out;
    const int start = selectLine.indexOf(QLatin1String("<option"), 0, Qt::CaseInsensitive);
    if (start < 0)
        return out;
    QString rest = selectLine.mid(start);
    for (;;) {
        const int v = rest.indexOf(QLatin1String("value"), 0, Qt::CaseInsensitive);
        if (v < 0)
            break;
        rest = rest.mid(v + 6); // "value" and the "=" behind it
        const int close = rest.indexOf(QLatin1Char('>'));
        QString value = close < 0 ? rest : rest.left(close);
        const int quote = value.indexOf(QRegularExpression(QStringLiteral("[\"']")));
        if (quote >= 0) {
            const QChar q = value.at(quote);
            const int end = value.indexOf(q, quote + 1);
            value = end < 0 ? value.mid(quote + 1) : value.mid(quote + 1, end - quote - 1);
        }
        if (close < 0) {
            out.append({QString(), value});
            break;
        }
        rest = rest.mid(close + 1);
        const int lt = rest.indexOf(QLatin1Char('<'));
        out.append({lt < 0 ? rest : rest.left(lt), value});
    }
    return out;
}

QStringList fieldScriptLines(const QString &frame, const QString &form,
                             const InspectedElement &field, const QString &value)
{
    QStringList lines;
    // A password field writes kPasswordPlaceholder instead of its value.
    const QString v = oneLine(field.password ? QString::fromLatin1(kPasswordPlaceholder) : value);
    if (!frame.isEmpty())
        lines.append(QStringLiteral("FRAME:") + oneLine(frame));
    const QString name = oneLine(field.name);
    // FORM names the field by form and name. With a form but no name, the field's documentIndex is
    // used; with no form, its list index. Example: form login, name user, value abc gives
    // "FORM:login,user,abc", preceded by a FRAME line when frame is not empty.
    if (!form.trimmed().isEmpty() && !name.trimmed().isEmpty())
        lines.append(QStringLiteral("FORM:%1,%2,%3").arg(oneLine(form), name, v));
    else if (!form.trimmed().isEmpty())
        lines.append(QStringLiteral("INDEX:INDEX,%1,%2").arg(field.documentIndex).arg(v));
    else
        lines.append(QStringLiteral("INDEX:INDEX,%1,%2").arg(field.index).arg(v));
    return lines;
}

QString linkScriptLine(const QString &listLine)
{
    const ParsedElementListLine p = parseElementListLine(listLine);
    const QString u = p.name.trimmed();
    // A name field that contains '/' is taken as an address line as it stands; otherwise the
    // element is clicked by its index.
    if (!u.isEmpty() && u.contains(QLatin1Char('/')))
        return u;
    return QStringLiteral("INDEX:INDEX,%1,CLICK").arg(p.index);
}

QString elementDump(const QList<DumpedElement> &elements)
{
    QString out;
    for (const DumpedElement &e : elements) {
        const QString head = e.tag + QLatin1Char(';') + QString::number(e.index) + QLatin1Char(';');
        // Each element gives one CRLF-ended line. A named element with readable HTML gives
        // tag;index;innerHtml;name;. A named element otherwise gives tag;index;innerText;name;. An
        // element without a name gives tag;index; followed by its id.
        if (e.hasName && e.innerHtmlReadable)
            out += head + crlf(e.innerHtml) + QLatin1Char(';') + crlf(e.name) + QLatin1Char(';');
        else if (e.hasName)
            out += head + crlf(e.innerText) + QLatin1Char(';') + crlf(e.name) + QLatin1Char(';');
        else
            out += head + crlf(e.id);
        out += QLatin1String("\r\n");
    }
    return out;
}

QString elementReportText(int x, int y, const ElementReport &r)
{
    // Eight lines joined by LF, with fixed labels that keep their exact spacing, as in "ID :  ".
    return QStringList{QStringLiteral("Position: x%1  y%2").arg(x).arg(y),
                       QStringLiteral("Name: ") + r.tag,
                       QStringLiteral("ID :  ") + r.id,
                       QStringLiteral("innerHtml:") + r.innerHtml,
                       QStringLiteral("innerText:") + r.innerText,
                       QStringLiteral("Index:") + QString::number(r.sourceIndex),
                       QStringLiteral("outerText:") + r.outerText,
                       QStringLiteral("outerHtml:") + r.outerHtml}
        .join(QLatin1Char('\n'));
}

} // namespace kelvoro
