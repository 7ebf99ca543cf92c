#pragma once

#include <QString>

namespace VellumoTest {

// Points HOME, the XDG folders and the runtime folder of this process at a fresh private
// temporary folder, so a test never reads or writes the user's own settings, trash or
// sockets. Returns the folder; it is removed when the process ends.
QString prepareEnvironment();

// The root of the fresh folder made by prepareEnvironment().
QString testHome();

// Installs a message handler that drops the offscreen platform's harmless notices.
void installMessageFilter();

} // namespace VellumoTest

// Test mains: the environment is prepared before the application object exists.
#define VELLUMO_TEST_MAIN_IMPL(TestObject, AppClass)                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        VellumoTest::prepareEnvironment();                                                         \
        VellumoTest::installMessageFilter();                                                       \
        AppClass app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// For logic with no window.
#define VELLUMO_TEST_MAIN(TestObject) VELLUMO_TEST_MAIN_IMPL(TestObject, QCoreApplication)

#include <QObject>

namespace VellumoTest {

// A base for test classes: its initTestCase puts the message filter in front of QtTest's own
// handler (which QtTest installs when the run starts). A class with its own initTestCase
// calls this one first.
class TestCase : public QObject
{
    Q_OBJECT
protected slots:
    void initTestCase() { installMessageFilter(); }
};

} // namespace VellumoTest
