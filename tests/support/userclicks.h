#pragma once
// Clicks the way a user does: only on what is visible and enabled.
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace testsupport {

inline void userClick(QWidget *w)
{
    QVERIFY(w);
    QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(w->objectName()));
    QTest::mouseClick(w, Qt::LeftButton);
}

// The tab of page, clicked on the tab bar.
inline void clickTab(QTabWidget *pages, QWidget *page)
{
    QTabBar *bar = pages->tabBar();
    const int index = pages->indexOf(page);
    QVERIFY(bar->isVisible() && bar->isEnabled() && bar->isTabEnabled(index));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(pages->currentWidget(), page);
}

} // namespace testsupport
