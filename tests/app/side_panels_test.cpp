// The side bar in one or two columns by window height, pinning and the edge
// strip, the pin hint, the memo expander, the notice panels, and the guard
// against repeated toggle keys.
#include "shell_fixture.h"

#include "ui/paint_box.h"
#include "app/side_panels.h"
#include "driven_clock.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>
#include <QToolButton>

#include <string>

namespace {

class SidePanelsTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        writeAcceptedOptions();
    }
    static void mouseMoveOver(QWidget* w)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void enter(QWidget* w)
    {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(w, &e);
    }
};

} // namespace

TEST_F(SidePanelsTest, ColumnsFollowTheWindowHeight)
{
    TfrmHidewright w;
    const TSidePanels s = w.sidePanels();
    ASSERT_TRUE(s.complete());
    struct Case {
        int height;
        bool twoColumns;
    } cases[] = {{1081, false}, {1080, true}, {2000, false}, {720, true}};
    for (const Case& c : cases) {
        w.resize(1280, c.height);
        w.FormResize();
        EXPECT_EQ(s.isTwoColumns(), c.twoColumns) << c.height;
        EXPECT_EQ(s.buttonsAtTop(), c.twoColumns) << c.height;
        if (c.twoColumns) {
            EXPECT_EQ(w.pnlRight2->parentWidget(), w.centralWidget()) << c.height;
            // Its own column, left of the buttons column.
            EXPECT_EQ(s.row->indexOf(w.pnlRight2) + 1, s.row->indexOf(w.pnlRight)) << c.height;
        } else {
            EXPECT_EQ(w.pnlRight2->parentWidget(), w.pnlRightBase) << c.height;
            EXPECT_LT(s.row->indexOf(w.pnlRight2), 0) << c.height;
        }
        EXPECT_FALSE(w.pnlRight2->isHidden()) << c.height;
    }
}

TEST_F(SidePanelsTest, UnpinnedBarMakesWayAndComesBackFromTheStrip)
{
    TfrmHidewright w;
    w.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.chkPinSideBar->isChecked());
    // Pinned: moving over the drawing area changes nothing.
    mouseMoveOver(w.pbox);
    EXPECT_FALSE(w.pnlRight->isHidden());
    EXPECT_FALSE(w.pnlRight2->isHidden());
    EXPECT_TRUE(w.CalloutPanel1->isHidden());

    w.chkPinSideBar->setChecked(false);
    mouseMoveOver(w.pbox);
    EXPECT_TRUE(w.pnlRight->isHidden());
    EXPECT_TRUE(w.pnlRight2->isHidden());
    EXPECT_FALSE(w.CalloutPanel1->isHidden());

    // Touching the strip brings both panels back, fading in.
    enter(w.CalloutPanel1);
    EXPECT_FALSE(w.pnlRight->isHidden());
    EXPECT_FALSE(w.pnlRight2->isHidden());
    EXPECT_TRUE(w.CalloutPanel1->isHidden());
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(w.pnlRight->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->opacity(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return w.pnlRight->graphicsEffect() == nullptr; }, 2000));
    EXPECT_EQ(w.pnlRight2->graphicsEffect(), nullptr);

    // They stay until the mouse is over the drawing area again.
    mouseMoveOver(w.pbox);
    EXPECT_TRUE(w.pnlRight->isHidden());
    EXPECT_FALSE(w.CalloutPanel1->isHidden());

    // Pinning again brings the bar back for good.
    w.chkPinSideBar->setChecked(true);
    mouseMoveOver(w.pbox);
    EXPECT_FALSE(w.pnlRight->isHidden());
    EXPECT_FALSE(w.pnlRight2->isHidden());
    EXPECT_TRUE(w.CalloutPanel1->isHidden());
    // The strip does nothing while the bar shows.
    w.CalloutPanel1MouseEnter();
    EXPECT_EQ(w.pnlRight->graphicsEffect(), nullptr);
}

TEST_F(SidePanelsTest, UnpinnedStartHidesTheBarInAnyLayout)
{
    writeFileBytes(appFile(QStringLiteral("hw_options.ini")),
                   "[Version]\r\nLastLicVer=20240908\r\nAppVersion=3.0.2\r\n[General]\r\nLangID=en\r\nPinSidebar=0\r\n");
    TfrmHidewright w;
    EXPECT_FALSE(w.chkPinSideBar->isChecked());
    EXPECT_TRUE(w.pnlRight->isHidden());
    EXPECT_TRUE(w.pnlRight2->isHidden());
    EXPECT_FALSE(w.CalloutPanel1->isHidden());
    // Moving the hidden column between layouts keeps it hidden.
    w.resize(1280, 1200);
    w.FormResize();
    EXPECT_TRUE(w.pnlRight2->isHidden());
    w.resize(1280, 700);
    w.FormResize();
    EXPECT_TRUE(w.pnlRight2->isHidden());
}

TEST_F(SidePanelsTest, PinHintRepeatsTheCaption)
{
    TfrmHidewright w;
    w.chkPinSideBar->setToolTip(QString());
    enter(w.chkPinSideBar);
    EXPECT_EQ(w.chkPinSideBar->toolTip(), w.chkPinSideBar->text());
    w.chkPinSideBar->setText(QStringLiteral("Seitenleiste anheften"));
    w.chkPinSideBarEnter(w.chkPinSideBar);
    EXPECT_EQ(w.chkPinSideBar->toolTip(), QStringLiteral("Seitenleiste anheften"));
}

TEST_F(SidePanelsTest, MemoExpanderAndNoticePanels)
{
    TfrmHidewright w;
    EXPECT_FALSE(w.memoExpanded());
    w.Expander1Click();
    EXPECT_TRUE(w.memoExpanded());
    w.Expander1Click();
    EXPECT_FALSE(w.memoExpanded());

    EXPECT_FALSE(w.pnlTutorial->isHidden());
    w.findChild<QToolButton*>(QStringLiteral("sbCloseTutorialPanel"))->click();
    EXPECT_TRUE(w.pnlTutorial->isHidden());
    w.pnlOpenDemoAtStartup->show();
    w.sbCloseDemoPanelClick();
    EXPECT_TRUE(w.pnlOpenDemoAtStartup->isHidden());
}

TEST(Debounce, TableOfKeysAndTimes)
{
    QHash<QString, qint64> table;
    struct Step {
        const char* key;
        qint64 now;
        bool ignored;
    } steps[] = {
        {"F6", 1000, false}, // first call for a key is never ignored
        {"F6", 1100, true},  // second press within 400 ms
        {"F5", 1150, false}, // another key has its own time
        {"F6", 1450, true},  // held down: each repeat renews the time
        {"F6", 1800, true},
        {"F6", 2200, false}, // quiet for the whole interval
        {"F6", 2599, true},
        {"F6", 2999, false}, // exactly 400 ms later acts
        {"F5", 3000, false},
    };
    for (const Step& s : steps)
        EXPECT_EQ(isDebouncedAt(table, QString::fromLatin1(s.key), s.now, 400), s.ignored) << s.key << " " << s.now;
}

TEST_F(SidePanelsTest, WindowDebounceUsesTheShellClock)
{
    TDrivenClockScope clock;
    TfrmHidewright w;
    EXPECT_FALSE(w.isDebounced(QStringLiteral("F6"), 400));
    EXPECT_TRUE(w.isDebounced(QStringLiteral("F6"), 400));
    EXPECT_FALSE(w.isDebounced(QStringLiteral("F5"), 400));
    clock->advance(399);
    EXPECT_TRUE(w.isDebounced(QStringLiteral("F5"), 400));
    clock->advance(60);
    EXPECT_FALSE(w.isDebounced(QStringLiteral("F6"), 50));
}

TEST(SideBarGivesWay, OnlyBesideTheToolPanelAndBelowHalfTheWindow)
{
    EXPECT_EQ(minimumDrawingWidth(1024), 512);
    EXPECT_EQ(minimumDrawingWidth(1600), 800);
    EXPECT_TRUE(sideBarGivesWay(true, 180, 1024));
    EXPECT_TRUE(sideBarGivesWay(true, 511, 1024));
    EXPECT_FALSE(sideBarGivesWay(true, 512, 1024));
    EXPECT_FALSE(sideBarGivesWay(false, 180, 1024));  // no panel beside the drawing
    EXPECT_FALSE(sideBarGivesWay(true, 1350, 2200));
}

// On a small screen the pinned side bar makes way for the stitching panel,
// stays reachable from the strip at the right edge, and comes back when the
// panel closes; in a wide window it keeps its place beside the panel.
TEST_F(SidePanelsTest, PinnedBarMakesWayForTheStitchingPanelInANarrowWindow)
{
    TfrmHidewright w;
    w.resize(1024, 600);
    w.show();
    auto settle = [] {
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    ASSERT_TRUE(w.chkPinSideBar->isChecked());
    EXPECT_FALSE(w.pnlRight->isHidden());
    w.sbStitch->click();
    settle();
    ASSERT_TRUE(w.tabRight->isVisible());
    EXPECT_TRUE(w.pnlRight->isHidden());
    EXPECT_TRUE(w.pnlRight2->isHidden());
    EXPECT_FALSE(w.CalloutPanel1->isHidden());
    EXPECT_GE(w.pbox->width(), w.width() / 2);
    // Pinned, yet the mouse over the drawing area leaves it out of the way.
    mouseMoveOver(w.pbox);
    EXPECT_TRUE(w.pnlRight->isHidden());
    // The strip brings it back for a while, as for an unpinned bar.
    enter(w.CalloutPanel1);
    settle();
    EXPECT_FALSE(w.pnlRight->isHidden());
    EXPECT_FALSE(w.pnlRight2->isHidden());
    mouseMoveOver(w.pbox);
    EXPECT_TRUE(w.pnlRight->isHidden());
    // Another tool closes the panel: the bar is back in its place.
    w.sbSelect->click();
    settle();
    EXPECT_FALSE(w.tabRight->isVisible());
    EXPECT_FALSE(w.pnlRight->isHidden());
    EXPECT_FALSE(w.pnlRight2->isHidden());
    EXPECT_TRUE(w.CalloutPanel1->isHidden());
    mouseMoveOver(w.pbox);
    EXPECT_FALSE(w.pnlRight->isHidden());

    // A wide window keeps the bar beside the panel.
    w.resize(2200, 1000);
    settle();
    w.sbStitch->click();
    settle();
    ASSERT_TRUE(w.tabRight->isVisible());
    EXPECT_FALSE(w.pnlRight->isHidden());
    EXPECT_TRUE(w.CalloutPanel1->isHidden());
}

// The notice panel stays inside the drawing area: where the area is too narrow
// for its two links side by side they stand one above the other, each whole,
// and the demo panel moves down below it.
TEST_F(SidePanelsTest, NoticeLinksStackWhereTheDrawingAreaIsNarrow)
{
    TfrmHidewright w;
    w.show();
    QCoreApplication::processEvents();
    auto* yt = w.pnlTutorial->findChild<QWidget*>(QStringLiteral("lblYouTube"));
    auto* don = w.pnlTutorial->findChild<QWidget*>(QStringLiteral("lblDonation"));
    ASSERT_TRUE(yt && don);
    w.pnlOpenDemoAtStartup->show();
    for (const int width : {900, 250, 900}) {
        SCOPED_TRACE(width);
        w.pbox->resize(width, 400);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect panel = w.pnlTutorial->geometry();
        ASSERT_EQ(w.pbox->width(), width);
        EXPECT_TRUE(w.pbox->rect().contains(panel))
            << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height();
        for (QWidget* link : {yt, don}) {
            EXPECT_TRUE(w.pnlTutorial->rect().contains(link->geometry())) << link->objectName().toStdString();
            EXPECT_GE(link->width(), link->sizeHint().width()) << link->objectName().toStdString();
        }
        const bool stacked = don->geometry().top() >= yt->geometry().bottom();
        EXPECT_EQ(stacked, width == 250);
        EXPECT_GE(w.pnlOpenDemoAtStartup->y(), panel.bottom());
        EXPECT_TRUE(w.pbox->rect().contains(w.pnlOpenDemoAtStartup->geometry()));
    }
}

// The bar brought back from the strip while it makes way for the tool panel
// floats over the right edge: the drawing area keeps at least half the window
// in every language, with the bar showing and after it hides again.
TEST_F(SidePanelsTest, BarBroughtBackBesideTheToolPanelLeavesHalfTheWindowToTheDrawing)
{
    auto settle = [] {
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    };
    for (const char* lang : {"de", "ru", "en"}) {
        for (const char* tool : {"sbStitch", "sbMandala"}) {
            SCOPED_TRACE(std::string(lang) + " " + tool);
            TfrmHidewright w;
            w.setLanguage(QString::fromLatin1(lang));
            w.resize(1024, 600);
            w.show();
            settle();
            ASSERT_TRUE(w.chkPinSideBar->isChecked());
            auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(tool));
            ASSERT_NE(button, nullptr);
            button->click();
            settle();
            ASSERT_TRUE(w.tabRight->isVisible());
            ASSERT_TRUE(w.pnlRight->isHidden());
            enter(w.CalloutPanel1);
            settle();
            EXPECT_TRUE(w.pnlRight->isVisible());
            EXPECT_TRUE(w.pnlRight2->isVisible());
            EXPECT_GE(w.pbox->width(), w.width() / 2);
            // Whole, on top, inside the window.
            EXPECT_TRUE(w.rect().contains(QRect(w.pnlRight->mapTo(&w, QPoint(0, 0)), w.pnlRight->size())));
            EXPECT_GE(w.pnlRight->width(), w.pnlRight->minimumSizeHint().width());
            mouseMoveOver(w.pbox);
            settle();
            EXPECT_TRUE(w.pnlRight->isHidden());
            EXPECT_FALSE(w.CalloutPanel1->isHidden());
            EXPECT_GE(w.pbox->width(), w.width() / 2);
            // Closing the panel docks the bar in its column again (the mandala
            // panel stays while mandala mode is on).
            if (std::string(tool) != "sbStitch")
                continue;
            w.sbSelect->click();
            settle();
            EXPECT_FALSE(w.pnlRight->isHidden());
            EXPECT_GE(w.centralWidget()->layout()->indexOf(w.pnlRight), 0);
            EXPECT_TRUE(w.CalloutPanel1->isHidden());
        }
    }
}

// The bar brought back over the drawing area stands out from it: between its
// controls it shows the window's background (never the drawing and the grid
// under it), and a frame closes it off.
TEST_F(SidePanelsTest, BarBroughtBackOverTheDrawingHasTheWindowsBackgroundAndAFrame)
{
    for (const char* lang : {"de", "en", "ru", "ja"}) {
        SCOPED_TRACE(lang);
        TfrmHidewright w;
        w.setLanguage(QString::fromLatin1(lang));
        w.resize(1024, 600);
        w.show();
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
        w.sbStitch->click();
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(w.pnlRight->isHidden()) << "the bar does not make way";
        enter(w.CalloutPanel1);
        // Past the fade (its effect dropped when it ends, however late a
        // loaded machine runs its timers), the panels paint as they always will.
        QTest::qWait(kSideBarFadeMs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.pnlRight->graphicsEffect() && !w.pnlRight2->graphicsEffect(); }, 10000))
            << "the fade did not end";
        ASSERT_TRUE(w.pnlRight->isVisible());
        const QImage shot = w.grab().toImage();
        const QColor window = w.centralWidget()->palette().color(QPalette::Window);
        for (QWidget* panel : {w.pnlRight, w.pnlRight2}) {
            SCOPED_TRACE(panel->objectName().toStdString());
            auto* frame = qobject_cast<QFrame*>(panel);
            EXPECT_TRUE(frame && frame->frameShape() != QFrame::NoFrame && frame->frameWidth() > 0)
                << "the panel has no frame";
            // The panel's own pixels: the first column inside its frame,
            // wherever no control lies.
            const QRect inside = panel->contentsRect();
            int seen = 0, drawingShows = 0;
            for (int y = inside.top(); y <= inside.bottom(); y += 4) {
                const QPoint p(inside.left(), y);
                if (panel->childAt(p))
                    continue;
                ++seen;
                const QPoint at = panel->mapTo(&w, p);
                if (QColor(shot.pixel(at)) != window)
                    ++drawingShows;
            }
            EXPECT_GT(seen, 20);
            EXPECT_EQ(drawingShows, 0) << "of " << seen << " pixels of the panel's own background";
        }
    }
}

// The bar brought back from the strip beside the tool panel is one block at
// the right edge of the window: the palette column touches the buttons'
// column, with nothing of the drawing or the tool panel between them.
TEST_F(SidePanelsTest, BarBroughtBackBesideTheToolPanelIsOneBlockAtTheRightEdge)
{
    auto settle = [] {
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    };
    for (const char* lang : {"ja", "en", "zh-cn", "am"}) {
        SCOPED_TRACE(lang);
        TfrmHidewright w;
        w.setLanguage(QString::fromLatin1(lang));
        w.resize(1024, 600);
        w.show();
        settle();
        w.sbStitch->click();
        settle();
        ASSERT_TRUE(w.tabRight->isVisible());
        ASSERT_TRUE(w.pnlRight->isHidden()) << "the bar does not make way";
        enter(w.CalloutPanel1);
        settle();
        ASSERT_TRUE(w.pnlRight->isVisible());
        ASSERT_TRUE(w.pnlRight2->isVisible());
        const QRect buttons(w.pnlRight->mapTo(&w, QPoint(0, 0)), w.pnlRight->size());
        const QRect palette(w.pnlRight2->mapTo(&w, QPoint(0, 0)), w.pnlRight2->size());
        const QRect row = w.centralWidget()->layout()->geometry();
        const QPoint rowRight = w.centralWidget()->mapTo(&w, QPoint(row.right(), row.top()));
        EXPECT_EQ(buttons.right(), rowRight.x()) << "the buttons' column is not against the right edge";
        EXPECT_EQ(palette.right() + 1, buttons.left()) << "a gap of " << buttons.left() - palette.right() - 1
                                                       << " pixels between the two columns";
        EXPECT_EQ(palette.top(), buttons.top());
        EXPECT_EQ(palette.height(), buttons.height());
        // Nothing lies between them: the point at their seam is one of theirs.
        QWidget* atSeam = w.childAt(QPoint(buttons.left() - 1, buttons.center().y()));
        EXPECT_TRUE(atSeam == w.pnlRight2 || w.pnlRight2->isAncestorOf(atSeam))
            << (atSeam ? atSeam->objectName().toStdString() : std::string("nothing"));
    }
}
