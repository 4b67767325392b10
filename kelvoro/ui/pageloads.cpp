#include "kelvoro/ui/pageloads.h"

#include "kelvoro/ui/pagebridge.h"

#include <QJsonArray>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <memory>

namespace kelvoro {

void PageLoadWatch::watch(QWebEngineView *view)
{
    // Only the page the view shows counts: an opener behind a popup may go on loading.
    QWebEnginePage *page = view->page();
    connect(page, &QWebEnginePage::loadingChanged, this,
            [this, view, page](const QWebEngineLoadingInfo &info) {
                if (view->page() != page)
                    return;
                if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                    begin(view);
                else
                    finish(view);
            });
}

int PageLoadWatch::find(const QWebEngineView *view) const
{
    for (int i = 0; i < m_loads.size(); ++i)
        if (m_loads.at(i).view == view)
            return i;
    return -1;
}

bool PageLoadWatch::inFlight() const
{
    for (const Load &l : m_loads)
        if (l.view)
            return true;
    return false;
}

bool PageLoadWatch::inFlight(const QWebEngineView *view) const { return view && find(view) >= 0; }

void PageLoadWatch::begin(QWebEngineView *view)
{
    m_loads.removeIf([view](const Load &l) { return !l.view || l.view == view; });
    const quint64 id = ++m_lastId;
    m_loads.append({view, id});
    QPointer<QWebEngineView> guard(view);
    QTimer::singleShot(m_pauseLimitMs, this, [this, guard, id] {
        if (guard && end(guard, id))
            emit pauseLimitPassed(guard);
    });
    emit loadBegan(view);
}

bool PageLoadWatch::end(QWebEngineView *view, quint64 id)
{
    const int i = find(view);
    if (i < 0 || m_loads.at(i).id != id)
        return false;
    m_loads.removeAt(i);
    return true;
}

void PageLoadWatch::finish(QWebEngineView *view)
{
    const int i = find(view);
    if (i < 0)
        return;
    const quint64 id = m_loads.at(i).id;
    // Answers may come while the window is being torn down: they find the watch gone.
    QPointer<PageLoadWatch> self(this);
    QPointer<QWebEngineView> guard(view);
    auto ready = [self, guard, id] {
        if (self && guard && self->end(guard, id))
            emit self->loadEnded(guard);
    };
    auto *page = qobject_cast<BridgePage *>(view->page());
    if (!page) {
        ready();
        return;
    }
    // Input that arrives before the new document has rendered its first frame is dropped: the
    // page logs the marker once two frames have begun after the load.
    const QString marker = BridgePage::newMarker();
    auto seen = std::make_shared<QMetaObject::Connection>();
    auto done = [ready, seen] {
        QObject::disconnect(*seen);
        ready();
    };
    *seen = connect(page, &BridgePage::markerSeen, this, [done, marker](const QString &token) {
        if (token == marker)
            done();
    });
    PageBridge::call(
        page, QStringLiteral("whenRendered"), QJsonArray{marker},
        [done](const BridgeResult &r) {
            if (!r.ok || !r.value.toBool())
                done(); // hidden, or no answer: nothing to wait for
        },
        kRenderWaitMs);
    QTimer::singleShot(kRenderWaitMs, this, done);
}

} // namespace kelvoro
