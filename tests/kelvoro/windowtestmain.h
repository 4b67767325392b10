#pragma once
// A main for Kelvoro's window tests: private folders before the application exists, the program's
// own start-up and identity, German regional settings.
#include "kelvoro/ui/startup.h"
#include "support/testhome.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#define KELVORO_WINDOW_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char *argv[])                                                                   \
    {                                                                                                  \
        QTemporaryDir home;                                                                            \
        testsupport::useTemporaryHome(home, true);                                                     \
        kelvoro::prepareKelvoroApplication();                                                          \
        QApplication app(argc, argv);                                                                  \
        kelvoro::setKelvoroIdentity();                                                                 \
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));                               \
        TestClass t;                                                                                   \
        return QTest::qExec(&t, argc, argv);                                                           \
    }
