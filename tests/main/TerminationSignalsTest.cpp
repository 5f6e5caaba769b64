// A termination signal becomes an ordinary close of the window, so that the shutdown sequence
// runs when the system ends the program.

#include <csignal>

#include <QSignalSpy>
#include <QTest>

#include "main/TerminationSignals.h"
#include "support/WindowSession.h"

using minamori::TerminationSignals;

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachSignalIsReportedOnTheEventLoop_data();
    void eachSignalIsReportedOnTheEventLoop();
};

void TerminationSignalsTest::eachSignalIsReportedOnTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TerminationSignalsTest::eachSignalIsReportedOnTheEventLoop() {
    QFETCH(int, signal);
    TerminationSignals termination;
    QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
    QCOMPARE(std::raise(signal), 0);  // the process goes on: the handler only notes it
    QVERIFY(requested.wait());
    QCOMPARE(requested.count(), 1);
}

MINAMORI_WINDOW_TEST_MAIN(TerminationSignalsTest)
#include "TerminationSignalsTest.moc"
