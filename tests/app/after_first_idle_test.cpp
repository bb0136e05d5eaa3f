// Start-up work left for the first idle moment: it runs once the loop has
// nothing to do, once only, and before any input that could need it.
#include "app/after_first_idle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A widget that writes down each key press it is given.
class TKeyLog : public QWidget {
public:
    explicit TKeyLog(QStringList& log) : FLog(log) {}

protected:
    void keyPressEvent(QKeyEvent* e) override { FLog << QStringLiteral("key ") + e->text(); }

private:
    QStringList& FLog;
};

} // namespace

TEST(AfterFirstIdle, WorkWaitsForPendingEventsAndRunsOnce)
{
    QStringList log;
    QEventLoop loop;
    // Work already queued when the start-up ends comes first.
    QTimer::singleShot(0, [&log] { log << QStringLiteral("queued"); });
    TAfterFirstIdle later([&log, &loop] {
        log << QStringLiteral("work");
        loop.quit();
    });
    EXPECT_FALSE(later.done());
    // Only a hang guard: the loop ends when the work has run.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(later.done());
    QTest::qWait(20);
    EXPECT_EQ(log, (QStringList{QStringLiteral("queued"), QStringLiteral("work")}));
}

TEST(AfterFirstIdle, InputBeforeTheIdleMomentRunsTheWorkFirst)
{
    QStringList log;
    TKeyLog target(log);
    TAfterFirstIdle later([&log] { log << QStringLiteral("work"); });
    // The key reaches the window before the loop has turned once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("p"));
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_TRUE(later.done());
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QCoreApplication::sendEvent(&target, &again);
    // Neither the second key nor the idle moment runs it again.
    QTest::qWait(20);
    EXPECT_EQ(log, (QStringList{QStringLiteral("work"), QStringLiteral("key p"), QStringLiteral("key q")}));
}

TEST(AfterFirstIdle, AClickACloseOrADraggedFileAlsoRunsTheWorkFirst)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::Close, QEvent::DragEnter}) {
        int runs = 0;
        QWidget target;
        // As the drawing area takes dropped project files.
        target.setAcceptDrops(true);
        TAfterFirstIdle later([&runs] { ++runs; });
        if (type == QEvent::MouseButtonPress) {
            QMouseEvent press(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &press);
        } else if (type == QEvent::Close) {
            QCloseEvent close;
            QCoreApplication::sendEvent(&target, &close);
        } else {
            // A dragged file enters before it is dropped.
            QMimeData files;
            QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &enter);
        }
        EXPECT_EQ(runs, 1) << int(type);
    }
}

TEST(AfterFirstIdle, WorkNotRunBeforeTheOwnerGoesIsDropped)
{
    int runs = 0;
    {
        TAfterFirstIdle later([&runs] { ++runs; });
    }
    QTest::qWait(20);
    QWidget target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_EQ(runs, 0);
}
