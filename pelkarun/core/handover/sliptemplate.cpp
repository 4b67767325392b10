/*
 * Reads the page and text-view part of a slip report template from XML into a SlipReport, which
 * then serves views by name and can blank the mark views. load checks the file and its size and
 * hands the bytes, with the file's folder, to loadXml. loadXml streams the elements, reads the
 * first "TfrxReportPage" named "Page1" through readPage and each "TfrxMemoView" inside it through
 * readView. Every numeric attribute passes through Attributes, which rejects values that are not
 * finite or leave their range and names the owner and attribute in the error. Any failure clears
 * the report, so callers see either a whole template or an empty one.
 */
#include "pelkarun/core/handover/sliptemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>

namespace pelkarun {

namespace {

// Templates with embedded pictures reach a few megabytes; anything far beyond is no template.
constexpr qint64 kMaxTemplateBytes = 64 * 1024 * 1024;

constexpr double kMaxPosition = 100000; // layout units, about 26 m
constexpr double kMaxPaper = 10000;     // millimetres
constexpr double kMaxFontSize = 1000;   // points

// Reads one numeric attribute; a missing one keeps its default (templates leave zeros out).
class Attributes {
public:
    // Holds a reference to the reader's attribute list, so an Attributes must not outlive it;
    // owner only prefixes the error texts.
    Attributes(const QXmlStreamAttributes &a, const QString &owner) : m_a(a), m_owner(owner) {}

    bool has(const char *key) const { return m_a.hasAttribute(QLatin1String(key)); }
    QString text(const char *key) const { return m_a.value(QLatin1String(key)).toString(); }

    // false (with the reason in error) when the value is no finite number within [low, high].
    bool number(const char *key, double low, double high, double &value, QString &error) const
    {
        const QLatin1String name(key);
        if (!m_a.hasAttribute(name))
            return true;
        bool ok = false;
        const double v = m_a.value(name).toDouble(&ok);
        // The range test alone would let a NaN through, since every comparison with NaN is false;
        // isfinite closes that gap. For example, Width="-5" fails against low 0 and error reads
        // "Name: Width="-5"".
        if (!ok || !std::isfinite(v) || v < low || v > high) {
            error = QStringLiteral("%1: %2=\"%3\"").arg(m_owner, name, m_a.value(name).toString());
            return false;
        }
        value = v;
        return true;
    }

private:
    const QXmlStreamAttributes &m_a;
    QString m_owner;
};

bool readPage(const QXmlStreamAttributes &a, const QString &folder, SlipPage &page, QString &error)
{
    const Attributes at(a, QStringLiteral("Page1"));
    // PaperSize goes into a double copy and is truncated to int only after all three attributes
    // have passed, so "9" gives 9 and "9.7" gives 9.
    double code = page.paperSize;
    if (!at.number("PaperSize", 0, 100000, code, error)
        || !at.number("PaperWidth", 1, kMaxPaper, page.paperWidth, error)
        || !at.number("PaperHeight", 1, kMaxPaper, page.paperHeight, error))
        return false;
    page.paperSize = int(code);
    // Any orientation text that contains "landscape", in any case, counts; a missing attribute
    // gives portrait.
    page.landscape =
        at.text("Orientation").contains(QStringLiteral("landscape"), Qt::CaseInsensitive);
    const QString plain = at.text("PlainPaper").trimmed();
    // Only "True" (in any case) or "1" turn plain paper on; "False", "0" and a missing attribute
    // leave it off.
    page.plainPaper = plain.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                      || plain == QLatin1String("1");
    // The picture is a file beside the template; a name can never lead out of that folder.
    const QString picture = QFileInfo(at.text("BackPicture")).fileName();
    // Without a folder (loadXml called with an empty one), or without such a file there,
    // backgroundPicture stays empty rather than naming a path that does not exist.
    if (!picture.isEmpty() && !folder.isEmpty()) {
        const QFileInfo file(QDir(folder).filePath(picture));
        if (file.isFile())
            page.backgroundPicture = file.absoluteFilePath();
    }
    return true;
}

bool readView(const QXmlStreamAttributes &a, SlipView &view, QString &error)
{
    view.name = a.value(QLatin1String("Name")).toString();
    // A nameless view is reported as "?" in error texts.
    const Attributes at(a, view.name.isEmpty() ? QStringLiteral("?") : view.name);
    if (!at.number("Left", -kMaxPosition, kMaxPosition, view.left, error)
        || !at.number("Top", -kMaxPosition, kMaxPosition, view.top, error)
        || !at.number("Width", 0, kMaxPosition, view.width, error)
        || !at.number("Height", 0, kMaxPosition, view.height, error))
        return false;
    if (at.has("Font.Name"))
        view.fontName = at.text("Font.Name");
    // Font.Size in points wins when both are present; Font.Height is only looked at without it.
    if (at.has("Font.Size")) {
        if (!at.number("Font.Size", 0.5, kMaxFontSize, view.fontSize, error))
            return false;
    } else if (at.has("Font.Height")) {
        // A font height counts pixels of the layout unit; negative means the character height.
        double pixels = 0;
        // The height limit is kMaxFontSize in layout pixels: 1000 * 96 / 72 ≈ 1333.3.
        const double limit = kMaxFontSize * kLayoutUnitsPerInch / 72;
        if (!at.number("Font.Height", -limit, limit, pixels, error))
            return false;
        // Height -16 gives 16 * 72 / 96 = 12 pt; a height of 0 keeps the default of 10 pt.
        if (pixels != 0)
            view.fontSize = std::abs(pixels) * 72 / kLayoutUnitsPerInch;
    }
    view.text = at.text("Text");
    return true;
}

} // namespace

void SlipPage::setLandscape(bool on)
{
    landscape = on;
    // A portrait A4 page of 210 x 297 turned to landscape becomes 297 x 210; a square page never
    // swaps, and sizes that already fit stay as they are.
    if ((on && paperWidth < paperHeight) || (!on && paperWidth > paperHeight))
        std::swap(paperWidth, paperHeight);
}

void SlipReport::clear()
{
    m_fileName.clear();
    m_hasPage = false;
    m_page = SlipPage();
    m_views.clear();
    m_index.clear();
}

SlipReport::Load SlipReport::load(const QString &path, QString *detail)
{
    // Clearing first means a failed load never leaves the previous template behind.
    clear();
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (detail)
            *detail = file.errorString();
        return Load::Missing;
    }
    // Checked before readAll, so an oversized file is never read into memory; a 70 MiB file gives
    // Unreadable with detail "73400320 Bytes".
    if (file.size() > kMaxTemplateBytes) {
        if (detail)
            *detail = QStringLiteral("%1 Bytes").arg(file.size());
        return Load::Unreadable;
    }
    // The template's own folder is where readPage looks for the background picture.
    const Load result = loadXml(file.readAll(), QFileInfo(path).absolutePath(), detail);
    if (result == Load::Loaded)
        m_fileName = QFileInfo(path).absoluteFilePath();
    return result;
}

SlipReport::Load SlipReport::loadXml(const QByteArray &xml, const QString &folder, QString *detail)
{
    clear();
    QXmlStreamReader reader(xml);
    int depth = 0;
    int pageDepth = -1; // the depth of "Page1" while inside it
    QString error;
    bool ok = true;
    // The loop ends at the first value that readPage or readView rejects; a reader error ends it
    // through atEnd.
    while (ok && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView element = reader.name();
            const QXmlStreamAttributes attributes = reader.attributes();
            // Only the first "TfrxReportPage" named "Page1" is read; m_hasPage keeps a second one
            // from overwriting it.
            if (pageDepth < 0 && !m_hasPage && element == QLatin1String("TfrxReportPage")
                && attributes.value(QLatin1String("Name")) == QLatin1String("Page1")) {
                ok = readPage(attributes, folder, m_page, error);
                m_hasPage = true;
                pageDepth = depth;
            } else if (pageDepth >= 0 && element == QLatin1String("TfrxMemoView")) {
                SlipView view;
                ok = readView(attributes, view, error);
                if (ok) {
                    // The index keeps the first view of each name, so view() finds the earliest
                    // duplicate; nameless views are listed but never indexed.
                    if (!view.name.isEmpty() && !m_index.contains(view.name))
                        m_index.insert(view.name, m_views.size());
                    m_views.append(view);
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // depth still holds the closing element's level here, and that equals pageDepth
            // exactly when Page1 itself closes.
            if (depth == pageDepth)
                pageDepth = -1;
            --depth;
        }
    }
    // A rejected value is reported in preference to an XML error; the line number points the user
    // to the malformed XML.
    if (ok && reader.hasError()) {
        ok = false;
        error = QStringLiteral("%1 (Zeile %2)").arg(reader.errorString()).arg(reader.lineNumber());
    }
    if (!ok) {
        clear();
        if (detail)
            *detail = error;
        return Load::Unreadable;
    }
    // Well-formed XML without Page1 yields NoPage and leaves detail untouched.
    if (!m_hasPage) {
        clear();
        return Load::NoPage;
    }
    return Load::Loaded;
}

SlipView *SlipReport::view(const QString &name)
{
    const auto it = m_index.constFind(name);
    // The pointer points into m_views and is only good until the next load, loadXml or clear.
    return it == m_index.cend() ? nullptr : &m_views[*it];
}

const SlipView *SlipReport::view(const QString &name) const
{
    const auto it = m_index.constFind(name);
    return it == m_index.cend() ? nullptr : &m_views.at(*it);
}

bool SlipReport::isMarkView(const QString &name)
{
    // Matches "Zahl3_12" and "Stern2_1", for example, but not "Zahl6_1", or "Stern1_", which lacks
    // the block number.
    static const QRegularExpression mark(QStringLiteral("^(Zahl[1-5]|Stern[12])_[0-9]+$"));
    return mark.match(name).hasMatch();
}

void SlipReport::clearMarks()
{
    // Only texts are emptied; positions, fonts and the name index stay as loaded.
    for (SlipView &v : m_views)
        if (isMarkView(v.name))
            v.text.clear();
}

} // namespace pelkarun
