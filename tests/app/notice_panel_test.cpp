// The notices over the top right of the drawing area take only the pointer
// over their links and close buttons: a move or a click beside the links, in
// the panel's margin or between its links, reaches the drawing under it.
#include "shell_fixture.h"

#include "app/drawing_area.h"
#include "ui/paint_box.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <optional>
#include <vector>

namespace {

class NoticePanelTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        writeAcceptedOptions();
    }
};

// Records the mouse events that reach the drawing area, where they land.
class TMouseLog : public QObject {
public:
    struct TEntry {
        QEvent::Type type;
        QPoint pos;
    };
    std::vector<TEntry> entries;
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            entries.push_back({e->type(), static_cast<QMouseEvent*>(e)->position().toPoint()});
            break;
        default:
            break;
        }
        return false;
    }
    bool has(QEvent::Type type, const QPoint& at) const
    {
        for (const TEntry& en : entries)
            if (en.type == type && (en.pos - at).manhattanLength() <= 1)
                return true;
        return false;
    }
};

// A point of the panel at least `clear` pixels from each of its controls.
std::optional<QPoint> pointBesideControls(QWidget* panel, int clear)
{
    const auto controls = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int y = 1; y < panel->height() - 1; ++y)
        for (int x = 1; x < panel->width() - 1; ++x) {
            const QPoint p(x, y);
            bool free = true;
            for (QWidget* c : controls)
                if (c->isVisibleTo(panel) && c->geometry().adjusted(-clear, -clear, clear, clear).contains(p))
                    free = false;
            if (free)
                return p;
        }
    return std::nullopt;
}

} // namespace

TEST_F(NoticePanelTest, APointerBesideTheNoticeLinksReachesTheDrawingUnderIt)
{
    TfrmHidewright w;
    w.resize(1400, 900);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    for (QWidget* panel : {static_cast<QWidget*>(w.pnlTutorial), static_cast<QWidget*>(w.pnlOpenDemoAtStartup)}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        panel->show();
        panel->raise();
        QCoreApplication::processEvents();
        const std::optional<QPoint> inPanel = pointBesideControls(panel, 5);
        ASSERT_TRUE(inPanel.has_value()) << "the panel has no room beside its controls";
        const QPoint inBox = panel->mapTo(w.pbox, *inPanel);
        ASSERT_TRUE(panel->geometry().contains(inBox));

        // Nothing but the drawing area stands at that point.
        EXPECT_EQ(w.pbox->childAt(inBox), nullptr);

        // Moves and clicks there, sent through the window as the window
        // system sends them, arrive at the drawing area where they are.
        TMouseLog log;
        w.pbox->installEventFilter(&log);
        QWindow* win = w.windowHandle();
        ASSERT_NE(win, nullptr);
        const QPoint inWin = w.pbox->mapTo(&w, inBox);
        QTest::mouseMove(win, inWin - QPoint(0, 1));
        QTest::mouseMove(win, inWin);
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, inWin);
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, inWin);
        w.pbox->removeEventFilter(&log);
        EXPECT_TRUE(log.has(QEvent::MouseMove, inBox));
        EXPECT_TRUE(log.has(QEvent::MouseButtonPress, inBox));
        EXPECT_TRUE(log.has(QEvent::MouseButtonRelease, inBox));

        // Its close button still takes its own clicks.
        auto* close = panel->findChild<QToolButton*>();
        ASSERT_NE(close, nullptr);
        const QPoint onClose = close->mapTo(w.pbox, close->rect().center());
        EXPECT_EQ(w.pbox->childAt(onClose), close);
    }
    // And the links theirs.
    for (const char* name : {"lblYouTube", "lblDonation"}) {
        auto* link = w.pnlTutorial->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(w.pbox->childAt(link->mapTo(w.pbox, link->rect().center())), link) << name;
    }
}

// The panel keeps to its controls as they move: stacked links, where the
// drawing area is narrow, are still whole under the pointer.
TEST_F(NoticePanelTest, StackedNoticeLinksStillTakeTheirClicks)
{
    TfrmHidewright w;
    w.resize(1400, 900);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.pnlTutorial->show();
    w.pbox->resize(250, 400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    for (const char* name : {"lblYouTube", "lblDonation", "sbCloseTutorialPanel"}) {
        auto* c = w.pnlTutorial->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr);
        for (const QPoint corner : {c->rect().topLeft(), c->rect().bottomRight(), c->rect().center()})
            EXPECT_EQ(w.pbox->childAt(c->mapTo(w.pbox, corner)), c) << name;
    }
}

// Closing a notice lets the scale bar up to the top of the drawing area: the
// drawing area then shows what a whole repaint of it shows, with no second
// bar left where the first one stood below the notice.
TEST_F(NoticePanelTest, ClosingANoticeLeavesNoStaleScaleBarBelowIt)
{
    for (const char* panelName : {"pnlTutorial", "pnlOpenDemoAtStartup"}) {
        SCOPED_TRACE(panelName);
        TfrmHidewright w;
        w.resize(1200, 800);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
        // Both notices over the top right corner, the bar below them.
        QWidget* panel = w.findChild<QWidget*>(QString::fromLatin1(panelName));
        ASSERT_NE(panel, nullptr);
        w.pnlTutorial->show();
        w.pnlOpenDemoAtStartup->show();
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(w.pnlTutorial->isVisible() && w.pnlOpenDemoAtStartup->isVisible());
        const QRect before = w.drawingArea().scaleBarBox();
        ASSERT_FALSE(before.isEmpty()) << "no scale bar shows";
        ASSERT_GT(before.top(), w.pnlOpenDemoAtStartup->geometry().bottom()) << "the bar is not below the notices";
        // Everything painted: the window's picture is the drawing as it stands.
        w.repaint();
        QCoreApplication::processEvents();

        auto* close = panel->findChild<QToolButton*>();
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(panel->isHidden());
        const QRect after = w.drawingArea().scaleBarBox();
        EXPECT_NE(after, before) << "the bar did not move";

        // What the screen shows (the window's stored picture, as far as it
        // was repainted) against a whole repaint of the drawing area.
        const QImage shown = w.screen()->grabWindow(w.winId()).toImage();
        ASSERT_FALSE(shown.isNull());
        const QImage fresh = w.pbox->grab().toImage();
        const QPoint origin = w.pbox->mapTo(&w, QPoint(0, 0));
        const QRect band = before.united(after).adjusted(-4, -4, 4, 4).intersected(w.pbox->rect());
        int differ = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (shown.pixel(origin + QPoint(x, y)) != fresh.pixel(x, y))
                    ++differ;
        EXPECT_EQ(differ, 0) << "pixels of a stale picture in the scale bar's band " << band.x() << "," << band.y()
                             << " " << band.width() << "x" << band.height();
    }
}
