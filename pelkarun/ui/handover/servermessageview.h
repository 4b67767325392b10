#pragma once
// A message of the maker's server, shown as rich text inside the program: nothing of it is
// loaded from anywhere (no images, no style sheets, no script), and its links open only in the
// user's browser, only for http and https.
#include <QDialog>
#include <QTextBrowser>

namespace pelkarun {

class ServerMessageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ServerMessageBrowser(QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;
};

class ServerMessageDialog : public QDialog {
    Q_OBJECT
public:
    explicit ServerMessageDialog(QWidget *parent = nullptr);
    void showMessage(const QString &html);
    ServerMessageBrowser *browser() const { return m_browser; }

private:
    ServerMessageBrowser *m_browser;
};

} // namespace pelkarun
