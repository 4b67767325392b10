#pragma once
// Draw file upkeep without a window: the text export of the draw file and the file handling of
// a rebuild by download, which never touches the draw file until the new one is complete.
#include "pelkarun/core/draws/drawrecord.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace pelkarun {

// One export line without its line end: the date "yyyyMMdd", then ",n" for the five main
// numbers and the two euro numbers (the sixth byte is left out). Bytes are written as stored;
// a date that is no calendar day is written as its stored day number.
QByteArray drawExportLine(const TZiehung &record);
// Every record in file order, each line ended by CR LF.
QByteArray drawExportText(const QVector<TZiehung> &records);
// Reads the draw file and writes its export to textPath (atomically). false with error set when
// the draw file cannot be read or the text file cannot be written; the text file is then unchanged.
bool exportDrawFileAsText(const QString &drawPath, const QString &textPath,
                          QString *error = nullptr);

// A rebuild downloads into a new file beside the draw file; only a download that ended well
// replaces the draw file with it.
class DrawFileRebuild {
public:
    explicit DrawFileRebuild(QString drawPath);

    QString drawPath() const { return m_drawPath; }
    // The draw file's name with ".neu" appended, in the same folder (so the replacement is a
    // rename).
    QString newFilePath() const;

    // Creates the new file empty (a leftover of an earlier rebuild is dropped). false with error
    // set.
    bool begin(QString *error = nullptr);
    // Whole records in the new file so far.
    int recordCount() const;
    // Replaces the draw file with the new file's whole records and removes the new file. false
    // (error set) when the new file holds no record or cannot be read, or the draw file cannot
    // be written: the draw file is then as it was and the new file is removed.
    bool commit(QString *error = nullptr);
    // Removes the new file; the draw file stays as it was.
    void abandon();

private:
    QString m_drawPath;
};

} // namespace pelkarun
