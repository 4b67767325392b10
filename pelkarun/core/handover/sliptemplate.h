#pragma once
// A paper-slip report template (".fr3"): the page "Page1" with its paper and background picture,
// and the text views that the slip print moves and fills. Only that subset of the XML is read.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace pelkarun {

// Positions and sizes of views are layout units of 1/96 inch; paper sizes are millimetres.
inline constexpr double kLayoutUnitsPerInch = 96.0;
inline double layoutUnitsToMillimetres(double units) { return units * 25.4 / kLayoutUnitsPerInch; }

// The paper code of a page whose size is given by width and height alone.
inline constexpr int kCustomPaperSize = 256;

struct SlipView {
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10; // points
    QString text;
};

struct SlipPage {
    int paperSize = 9;       // printer paper code (9: A4)
    double paperWidth = 210; // millimetres, as the page lies
    double paperHeight = 297;
    bool landscape = false;
    QString backgroundPicture; // absolute path of an existing picture, or empty
    // A template for plain paper prints its picture with the marks; one for the real slip shows
    // it in the preview only, since the slip fed into the printer carries it already.
    bool plainPaper = false;

    // Turning the page swaps width and height when they do not fit the new orientation.
    void setLandscape(bool on);
};

class SlipReport {
public:
    enum class Load {
        Loaded,
        Missing,
        Unreadable,
        NoPage
    };

    // Clears the report first, so a file that cannot be used leaves an empty report.
    // detail names what was wrong (XML error with its line, a value out of range).
    Load load(const QString &path, QString *detail = nullptr);
    // The same from bytes; a background picture is looked for in folder.
    Load loadXml(const QByteArray &xml, const QString &folder, QString *detail = nullptr);
    void clear();

    QString fileName() const { return m_fileName; }
    bool hasPage() const { return m_hasPage; }
    SlipPage &page() { return m_page; }
    const SlipPage &page() const { return m_page; }

    const QList<SlipView> &views() const { return m_views; }
    SlipView *view(const QString &name);
    const SlipView *view(const QString &name) const;

    // Empties the text of every mark view ("Zahl1_n".."Zahl5_n", "Stern1_n", "Stern2_n") of
    // every block the template has.
    void clearMarks();
    static bool isMarkView(const QString &name);

private:
    QString m_fileName;
    bool m_hasPage = false;
    SlipPage m_page;
    QList<SlipView> m_views;
    QHash<QString, qsizetype> m_index; // first view of each name
};

} // namespace pelkarun
