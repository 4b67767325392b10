#pragma once
// A line edit for a file path: while it does not have the focus, a path too long for the field
// shows its file name whole and leaves out the middle of the folders; the tool tip holds the
// whole path. With the focus it is an ordinary line edit.
#include <QLineEdit>

class QFontMetrics;

namespace pelkarun {

// path shortened to width pixels: the folders are elided in the middle, the file name is kept
// whole (and only elided itself when it alone does not fit).
QString elidedPath(const QString &path, const QFontMetrics &metrics, int width);

class PathLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PathLineEdit(QWidget *parent = nullptr);
    explicit PathLineEdit(const QString &text, QWidget *parent = nullptr);

    // What the field shows while it does not have the focus.
    QString shownText() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textArea() const;
};

} // namespace pelkarun
