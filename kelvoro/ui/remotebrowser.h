#pragma once
// The browser window of remote mode: a second top-level window of ours with its own view on the
// same profile, laid over the embedded browser and kept on top.
#include <QWidget>

class QWebEngineView;

namespace kelvoro {

class RemoteBrowserWindow : public QWidget {
    Q_OBJECT
public:
    explicit RemoteBrowserWindow(QWidget *parent = nullptr);
    QWebEngineView *view() const { return m_view; }
    // Places the window over the given screen rectangle, 2 pixels beyond each side.
    void layOver(const QRect &globalRect);

private:
    QWebEngineView *m_view = nullptr;
};

} // namespace kelvoro
