#pragma once
// The page-load gate's view of the browsers. A view's main-frame load counts from its start until
// its new document has rendered a frame, so that the step after it finds the document ready and
// its input reaches the new page; a load that has not ended after the pause limit no longer
// counts, so that a page that never finishes cannot hold a script for ever.
#include <QList>
#include <QObject>
#include <QPointer>

class QWebEngineView;

namespace kelvoro {

class PageLoadWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultPauseLimitMs = 30000;
    // The longest a finished load waits for the document's first rendered frame (a hidden page
    // renders none).
    static constexpr int kRenderWaitMs = 1000;

    explicit PageLoadWatch(QObject *parent = nullptr) : QObject(parent) {}

    void watch(QWebEngineView *view);
    bool inFlight() const;
    bool inFlight(const QWebEngineView *view) const;
    void setPauseLimit(int ms) { m_pauseLimitMs = ms; }

signals:
    void loadBegan(QWebEngineView *view);
    // The load has ended and its document is ready for the next step.
    void loadEnded(QWebEngineView *view);
    // The load is still going after the pause limit: it counts no more.
    void pauseLimitPassed(QWebEngineView *view);

private:
    struct Load {
        QPointer<QWebEngineView> view;
        quint64 id = 0;
    };
    void begin(QWebEngineView *view);
    void finish(QWebEngineView *view);
    // Ends load id of view if it still counts; false when it does not.
    bool end(QWebEngineView *view, quint64 id);
    int find(const QWebEngineView *view) const;

    QList<Load> m_loads;
    quint64 m_lastId = 0;
    int m_pauseLimitMs = kDefaultPauseLimitMs;
};

} // namespace kelvoro
