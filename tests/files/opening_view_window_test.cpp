// Opening a project in the real window, whichever way it comes (the command
// line, the demo at a later start, recovered autosave work, File > Open, a
// drawing more than a metre across): the view shows the whole drawing once the
// window is up, recovered work is announced with its time, the demo's panel
// never covers a project the user brought, and the question about duplicate
// shapes comes when the user can see the drawing it is about.
#include "app/frm_hidewright.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "files/project_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A project of `count` lines spread over the rectangle, the first from its
// top-left to its bottom-right corner, so that the rectangle is the drawing's
// box.
QByteArray spreadProject(const TRectF& area, int count, const QString& memo = QString())
{
    TShapeList doc;
    doc.addLayer(0, QStringLiteral("Layer 1"), true);
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<THW_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, i + 1);
        const float t = count > 1 ? float(i) / float(count - 1) : 0.0f;
        if (i == 0)
            p->drawLinePath(TPointF(area.Left, area.Top), TPointF(area.Right, area.Bottom));
        else
            p->drawLinePath(TPointF(area.Left + t * area.Width(), area.Top),
                            TPointF(area.Left + t * area.Width() * 0.5f, area.Top + t * area.Height()));
        doc.add(std::move(p), 0);
    }
    doc.setMemo(memo);
    return projectFileBytes(doc, {});
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Shows the window as the program does and lets it settle.
void showAsTheProgramDoes(TfrmHidewright& w)
{
    w.createDialogs();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
}

// The view shows the whole drawing in the drawing area at the size it has
// now, as the fit to it makes it, and the drawing fills a good part of it.
::testing::AssertionResult viewFitsDrawing(TfrmHidewright& w, float filled = 0.5f)
{
    const auto& shapes = w.hwState().PathList().shapes();
    if (shapes.empty())
        return ::testing::AssertionFailure() << "no drawing";
    const TRectF box = THWState::calcBoundaryOfPaths(shapes);
    const float aw = float(w.pbox->width()), ah = float(w.pbox->height());
    TViewTransform expected;
    expected.zoomToFit(false, box, aw, ah);
    const TViewTransform& v = w.view();
    const TRectF s = v.realToScreenRect(box);
    auto describe = [&] {
        return QStringLiteral("area %1x%2, scale %3 (fit %4), offset %5,%6 (fit %7,%8), drawing on screen %9,%10 - %11,%12")
            .arg(aw).arg(ah).arg(v.FScale.x).arg(expected.FScale.x).arg(v.FOffset.x).arg(v.FOffset.y)
            .arg(expected.FOffset.x).arg(expected.FOffset.y).arg(s.Left).arg(s.Top).arg(s.Right).arg(s.Bottom)
            .toStdString();
    };
    if (!(v == expected))
        return ::testing::AssertionFailure() << "the view is not the fit: " << describe();
    if (s.Left < 0 || s.Top < 0 || s.Right > aw || s.Bottom > ah)
        return ::testing::AssertionFailure() << "the drawing runs out of the area: " << describe();
    if (std::max(s.Width() / aw, s.Height() / ah) < filled)
        return ::testing::AssertionFailure() << "the drawing is a speck: " << describe();
    return ::testing::AssertionSuccess();
}

class OpeningViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
    }
    void TearDown() override
    {
        w.reset();
        FHome.reset();
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }
    void home(bool demoAtStart)
    {
        w.reset();
        FHome.reset();
        FHome = std::make_unique<TAcceptedUserFolder>(demoAtStart ? "[Demo]\r\nLoadAtStartup=1\r\n"
                                                                  : "[Demo]\r\nLoadAtStartup=0\r\n");
        ASSERT_TRUE(FHome->ready());
    }
    void open(const QStringList& args = {})
    {
        w = std::make_unique<TfrmHidewright>(nullptr, args);
        w->attachUndoHistory();
    }
    QString appFile(const QString& name) const
    {
        return QDir(FHome->path()).filePath(QStringLiteral("hidewright_cad/") + name);
    }
    bool demoPanelShown() const { return w->pnlOpenDemoAtStartup->isVisibleTo(w.get()); }

    std::unique_ptr<TAcceptedUserFolder> FHome;
    QTemporaryDir FDir;
    std::unique_ptr<TfrmHidewright> w;
};

// A drawing 1.3 m across and one of a few centimetres, both away from the origin.
const TRectF kLarge(-200.0f, 100.0f, 1100.0f, 900.0f);
const TRectF kSmall(300.0f, 40.0f, 360.0f, 75.0f);

TEST_F(OpeningViewTest, ProjectNamedOnTheCommandLineIsFittedOnceTheWindowIsUp)
{
    for (const TRectF& area : {kLarge, kSmall}) {
        SCOPED_TRACE(area.Width());
        home(true);
        const QString file = FDir.filePath(QStringLiteral("given.hwc"));
        writeBytes(file, spreadProject(area, 200));
        open({file});
        ASSERT_EQ(w->FFilename, file);
        showAsTheProgramDoes(*w);
        EXPECT_TRUE(viewFitsDrawing(*w));
        // No demo and no demo panel over the user's project.
        EXPECT_FALSE(demoPanelShown());
    }
}

TEST_F(OpeningViewTest, DemoAtALaterStartIsFitted)
{
    home(true);
    // The first start unpacks the demo; the second is the one a user sees daily.
    open();
    w.reset();
    open();
    ASSERT_TRUE(w->FFilename.endsWith(QStringLiteral("demo/demo_2.0.8_en.hwc")));
    showAsTheProgramDoes(*w);
    EXPECT_TRUE(viewFitsDrawing(*w));
    EXPECT_TRUE(demoPanelShown());
}

TEST_F(OpeningViewTest, RecoveredWorkIsFittedAnnouncedWithItsTimeAndNotCoveredByTheDemoPanel)
{
    home(true);
    const QString left = appFile(QStringLiteral("autosave_12.tmp"));
    writeBytes(left, spreadProject(kLarge, 50, QStringLiteral("mine")));
    const QDateTime written(QDate(2026, 12, 11), QTime(17, 42, 5));
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    open();
    ASSERT_EQ(w->hwState().PathList().Memo(), QStringLiteral("mine"));
    ASSERT_TRUE(w->FFilename.isEmpty());
    EXPECT_FALSE(demoPanelShown());
    showAsTheProgramDoes(*w);
    EXPECT_TRUE(viewFitsDrawing(*w));
    EXPECT_FALSE(demoPanelShown());
    // Said once, over the window, with the time of the last autosave.
    const QStringList said = TPrompts::messages();
    ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("Unsaved work was recovered"))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("2026-12-11 17:42"))) << said[0].toStdString();
}

TEST_F(OpeningViewTest, OpenFromTheFileMenuFitsAndTheFitFollowsTheWindowUntilTheUserMovesTheView)
{
    home(false);
    open();
    showAsTheProgramDoes(*w);
    const QString file = FDir.filePath(QStringLiteral("large.hwc"));
    writeBytes(file, spreadProject(kLarge, 300));
    TPrompts::queueText(file);
    w->action(QStringLiteral("actLoadProject"))->trigger();
    ASSERT_EQ(w->FFilename, file);
    EXPECT_TRUE(viewFitsDrawing(*w));

    // The window made larger (as a window manager maximises it): still fitted.
    const QSize before = w->pbox->size();
    w->resize(w->width() + 300, w->height() + 200);
    QCoreApplication::processEvents();
    ASSERT_NE(w->pbox->size(), before);
    EXPECT_TRUE(viewFitsDrawing(*w));

    // Once the user has moved the view, a resize leaves it where they put it.
    w->view().pan(40.0f, 25.0f);
    const TViewTransform moved = w->view();
    w->resize(w->width() - 200, w->height() - 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->view() == moved);
}

TEST_F(OpeningViewTest, AnEditAfterTheOpenEndsTheFollowing)
{
    home(false);
    const QString file = FDir.filePath(QStringLiteral("given.hwc"));
    writeBytes(file, spreadProject(kSmall, 20));
    open({file});
    showAsTheProgramDoes(*w);
    ASSERT_TRUE(viewFitsDrawing(*w));
    auto p = w->hwState().createPath(0);
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(2000.0f, 1500.0f));
    w->hwState().addNewShape(std::move(p));
    w->pushUndoSnapshot();
    const TViewTransform kept = w->view();
    w->resize(w->width() + 100, w->height() + 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->view() == kept);
}

// ---- the duplicates question --------------------------------------------------------------

const QString kAskDuplicates =
    QStringLiteral("There exists duplicates at the same location on the same layer:3\r\nDo you want to delete them?");
const QString kDeletedDuplicates = QStringLiteral("Number of deleted duplicates:3");
// The few small shapes of the duplicates project fill a little under half of the fitted view.
constexpr float kSmallDrawingFill = 0.4f;

QByteArray duplicatesProject()
{
    QFile f(fixturePath(QStringLiteral("project/duplicates.hwc")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Notes how many messages had been shown when the drawing area first painted.
class TFirstPaintWatch : public QObject {
public:
    int paints = 0;
    qsizetype messagesAtFirstPaint = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && paints++ == 0)
            messagesAtFirstPaint = TPrompts::messages().size();
        return QObject::eventFilter(watched, e);
    }
};

// Lets the event loop run a while so that anything queued has its turn.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

bool waitForMessages(qsizetype count)
{
    for (int i = 0; i < 500 && TPrompts::messages().size() < count; ++i)
        QTest::qWait(10);
    return TPrompts::messages().size() >= count;
}

TEST_F(OpeningViewTest, DuplicatesOfAProjectOnTheCommandLineAreAskedAboutOnceTheWindowShowsTheDrawing)
{
    struct TCase {
        TModalResult answer;
        int shapesAfter;
        QStringList said;
        bool changed;
    };
    const TCase cases[] = {
        {mrNo, 5, {kAskDuplicates}, false},
        {mrYes, 2, {kAskDuplicates, kDeletedDuplicates}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.answer == mrYes ? "Yes" : "No");
        home(false);
        const QString file = FDir.filePath(QStringLiteral("doubled.hwc"));
        writeBytes(file, duplicatesProject());
        TPrompts::clearScript();
        TPrompts::queueButton(c.answer);
        open({file});
        ASSERT_EQ(w->FFilename, file);
        // Nothing is asked before the window is up, however often the loop turns.
        settle();
        EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('|').toStdString();
        EXPECT_EQ(w->hwState().PathList().Count(), 5);

        TFirstPaintWatch watch;
        w->pbox->installEventFilter(&watch);
        showAsTheProgramDoes(*w);
        ASSERT_TRUE(waitForMessages(c.said.size())) << TPrompts::messages().join('|').toStdString();
        settle();
        // Asked once, after the drawing was painted, and fitted in the view.
        EXPECT_EQ(TPrompts::messages(), c.said);
        EXPECT_GT(watch.paints, 0);
        EXPECT_EQ(watch.messagesAtFirstPaint, 0);
        EXPECT_EQ(w->hwState().PathList().Count(), c.shapesAfter);
        EXPECT_EQ(w->hwState().PathList().IsChanged(), c.changed);
        EXPECT_TRUE(viewFitsDrawing(*w, kSmallDrawingFill));
        w->pbox->removeEventFilter(&watch);
    }
}

TEST_F(OpeningViewTest, OpenFromTheFileMenuAsksAboutDuplicatesRightAfterTheLoad)
{
    home(false);
    open();
    showAsTheProgramDoes(*w);
    const QString file = FDir.filePath(QStringLiteral("doubled.hwc"));
    writeBytes(file, duplicatesProject());
    TPrompts::clearScript();
    TPrompts::queueText(file);
    TPrompts::queueButton(mrYes);
    w->action(QStringLiteral("actLoadProject"))->trigger();
    // Within the command, with the drawing in place and the view fitted.
    ASSERT_EQ(w->FFilename, file);
    EXPECT_EQ(TPrompts::messages(), (QStringList{kAskDuplicates, kDeletedDuplicates}));
    EXPECT_EQ(w->hwState().PathList().Count(), 2);
    EXPECT_TRUE(viewFitsDrawing(*w, kSmallDrawingFill));
    settle();
    EXPECT_EQ(TPrompts::messages().size(), 2);

    // The copies gone, the fit still follows the window.
    w->resize(w->width() + 300, w->height() + 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewFitsDrawing(*w, kSmallDrawingFill));
}

TEST_F(OpeningViewTest, AWaitingDuplicatesQuestionGoesWithItsDocument)
{
    enum class TThen { OpenAnother, New, OpenRefused };
    struct TCase {
        const char* name;
        TThen then;
        QStringList said;  // after the window is shown
        int shapes;
    };
    const QString refused = QStringLiteral("Not a Hidewright CAD file or the file is corrupted.");
    const TCase cases[] = {
        {"another project opened", TThen::OpenAnother, {}, 20},
        {"new project", TThen::New, {}, 0},
        // A file that is not a project leaves the document, and its question, as they were.
        {"refused file", TThen::OpenRefused, {refused, kAskDuplicates}, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        home(false);
        const QString file = FDir.filePath(QStringLiteral("doubled.hwc"));
        writeBytes(file, duplicatesProject());
        const QString other = FDir.filePath(QStringLiteral("other.hwc"));
        writeBytes(other, spreadProject(kSmall, 20));
        const QString junk = FDir.filePath(QStringLiteral("junk.hwc"));
        writeBytes(junk, "not a project");
        TPrompts::clearScript();
        TPrompts::queueButton(mrNo);
        open({file});
        ASSERT_EQ(w->FFilename, file);
        switch (c.then) {
        case TThen::OpenAnother:
            ASSERT_TRUE(w->project().loadProject(other));
            break;
        case TThen::New:
            w->project().newProject();
            break;
        case TThen::OpenRefused:
            w->project().loadProject(junk);
            break;
        }
        showAsTheProgramDoes(*w);
        if (!c.said.isEmpty()) {
            ASSERT_TRUE(waitForMessages(c.said.size())) << TPrompts::messages().join('|').toStdString();
        }
        settle();
        const QStringList said = TPrompts::messages();
        ASSERT_EQ(said.size(), c.said.size()) << said.join('|').toStdString();
        for (qsizetype i = 0; i < said.size(); ++i)
            EXPECT_TRUE(said[i].startsWith(c.said[i])) << said[i].toStdString();
        EXPECT_EQ(w->hwState().PathList().Count(), c.shapes);
    }
}

} // namespace

namespace {

// Real message boxes, answered as a user would: each one seen is noted, with
// how many stood on the screen at once, and the one in front is answered
// (No where it asks, else OK).
class TRealMessageBoxes : public QObject {
public:
    TRealMessageBoxes()
    {
        TPrompts::setScripted(false);
        FPoll.setInterval(20);
        QObject::connect(&FPoll, &QTimer::timeout, this, [this] { look(); });
        FPoll.start();
    }
    ~TRealMessageBoxes() override
    {
        FPoll.stop();
        TPrompts::setScripted(true);
    }
    QStringList seen;
    int mostAtOnce = 0;

private:
    void look()
    {
        int shown = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                ++shown;
                if (!FNoted.contains(box)) {
                    FNoted << box;
                    seen << box->text();
                }
            }
        mostAtOnce = std::max(mostAtOnce, shown);
        // A box is answered only after a look that found it: one still to
        // come on top of it has had its turn to show.
        auto* front = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!front || !front->isVisible())
            return;
        if (front != FLastFront) {
            FLastFront = front;
            return;
        }
        QAbstractButton* button = front->button(QMessageBox::No);
        if (!button)
            button = front->button(QMessageBox::Ok);
        if (button)
            button->click();
    }

    QTimer FPoll;
    QList<QPointer<QMessageBox>> FNoted;
    QPointer<QMessageBox> FLastFront;
};

TEST_F(OpeningViewTest, RecoveredWorkWithDuplicatesTellsTheRecoveryThenAsksAboutTheCopiesOneAfterTheOther)
{
    home(false);
    writeBytes(appFile(QStringLiteral("autosave_21.tmp")), duplicatesProject());
    TRealMessageBoxes boxes;
    open();
    ASSERT_EQ(w->hwState().PathList().Count(), 5);
    showAsTheProgramDoes(*w);
    for (int i = 0; i < 300 && boxes.seen.size() < 2; ++i)
        QTest::qWait(10);
    settle();
    ASSERT_EQ(boxes.seen.size(), 2) << boxes.seen.join('|').toStdString();
    EXPECT_TRUE(boxes.seen[0].contains(QStringLiteral("Unsaved work was recovered"))) << boxes.seen[0].toStdString();
    EXPECT_TRUE(boxes.seen[1].startsWith(QStringLiteral("There exists duplicates"))) << boxes.seen[1].toStdString();
    EXPECT_EQ(boxes.mostAtOnce, 1);
    // Answered No: the copies stay.
    EXPECT_EQ(w->hwState().PathList().Count(), 5);
}

} // namespace

namespace {

// The room of the splitter under the drawing that its two panes do not cover.
int uncoveredSplitterRoom(TfrmHidewright& w)
{
    auto* split = w.findChild<QSplitter*>(QStringLiteral("Splitter2"));
    if (!split || split->count() != 2)
        return -1;
    int covered = split->handleWidth();
    for (int i = 0; i < 2; ++i)
        covered += split->widget(i)->height();
    return split->height() - covered;
}

TEST_F(OpeningViewTest, AProjectWithoutAMemoOpenedAfterRecoveredWorkWithOneLeavesNoBandUnderTheDrawing)
{
    home(true);
    writeBytes(appFile(QStringLiteral("autosave_33.tmp")),
               spreadProject(kSmall, 20, QStringLiteral("Cut the gusset twice.")));
    open();
    ASSERT_TRUE(w->memoExpanded());
    showAsTheProgramDoes(*w);
    settle();
    auto* memo = w->findChild<QWidget*>(QStringLiteral("Expander1"));
    auto* header = w->findChild<QWidget*>(QStringLiteral("Expander1Header"));
    ASSERT_TRUE(memo && header);
    const int drawingWithMemo = w->pbox->height();
    ASSERT_GT(memo->height(), header->height() + 100);

    const QString file = FDir.filePath(QStringLiteral("plain.hwc"));
    writeBytes(file, spreadProject(kSmall, 20));
    TPrompts::clearScript();
    TPrompts::queueButton(mrNo); // the recovered work is not kept
    TPrompts::queueText(file);
    w->action(QStringLiteral("actLoadProject"))->trigger();
    ASSERT_EQ(w->FFilename, file);
    settle();
    EXPECT_FALSE(w->memoExpanded());
    // The memo folds to its header and the drawing area takes the room.
    EXPECT_EQ(memo->height(), header->sizeHint().height());
    EXPECT_EQ(uncoveredSplitterRoom(*w), 0);
    EXPECT_GT(w->pbox->height(), drawingWithMemo + 100);
    EXPECT_TRUE(viewFitsDrawing(*w));
}

} // namespace
