// The backdrop tab and tool in a real window: adding through the command,
// typing the placement, dragging and undoing it, deleting, the opacity switch,
// the paint at true scale and the project file.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "canvas/paint_pipeline.h"
#include "materials/backdrop.h"
#include "materials/backdrop_list.h"
#include "materials/backdrop_window.h"
#include "model/hw_state.h"
#include "model/json.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isRed(QRgb c)
{
    return qRed(c) > 120 && qGreen(c) < 90 && qBlue(c) < 90;
}

class BackdropWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        // No dialog of the window may wait for a user (a test before may
        // have turned the scripting off).
        TPrompts::setScripted(true);
        TWindowTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
        w->attachUndoHistory();
    }

    QString file(const QString& name) const { return FDir.filePath(name); }
    // A red picture of w x h pixels (300 dpi: 300 pixels are one inch).
    QString picture(const QString& name, int width, int height)
    {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(qRgb(220, 20, 20));
        EXPECT_TRUE(img.save(file(name)));
        return file(name);
    }
    TBackdropList& list() { return w->backdrops(); }
    QComboBox* combo() { return w->findChild<QComboBox*>(QStringLiteral("cmbBackdrop")); }
    QAbstractButton* button(const char* name) { return w->findChild<QAbstractButton*>(QLatin1String(name)); }
    TNumberBox* box(const char* name) { return w->numberBox(QLatin1String(name)); }
    QAction* action(const char* name) { return w->action(QLatin1String(name)); }

    TBackdrop* add(const QString& path)
    {
        TPrompts::queueText(path);
        action("actAddBackdrop")->trigger();
        return list().empty() ? nullptr : list().at(list().count() - 1);
    }
    void type(const char* name, const QString& text)
    {
        TNumberBox* nb = box(name);
        nb->setFocus();
        nb->selectAll();
        QTest::keyClicks(nb, text);
        QTest::keyClick(nb, Qt::Key_Return);
    }
    void pressBackdropTool()
    {
        auto* sb = w->findChild<QToolButton*>(QStringLiteral("sbBackdrop"));
        ASSERT_TRUE(sb);
        sb->click();
        ASSERT_TRUE(sb->isChecked());
    }
    QImage paintArea(bool printing)
    {
        QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        TPaintContext c = w->drawingArea().makePaintContext();
        c.FIsPrinting = printing;
        c.FIsPrintPreviewing = printing;
        QPainter p(&img);
        paintDrawingArea(p, img.width(), img.height(), c);
        return img;
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(BackdropWindow, AddCommandPlacesThePictureAtTheAreasCornerAsOneUndoStep)
{
    w->view().FOffset = TPointF(-50.0f, -30.0f);  // the corner shows (5, 3) mm
    const int undo = undoCount();
    ASSERT_TRUE(button("btnDeleteBackdrop"));
    EXPECT_FALSE(button("btnDeleteBackdrop")->isEnabled());

    TBackdrop* b = add(picture(QStringLiteral("wallet.png"), 2480, 3508));
    ASSERT_TRUE(b);
    EXPECT_EQ(list().count(), 1);
    EXPECT_NEAR(b->width(), 209.97, 0.005);
    EXPECT_NEAR(b->height(), 297.01, 0.005);
    EXPECT_FLOAT_EQ(b->leftTop().x, 5.0f);
    EXPECT_FLOAT_EQ(b->leftTop().y, 3.0f);
    EXPECT_EQ(b->fullPath(), file(QStringLiteral("wallet.png")));
    EXPECT_EQ(combo()->currentText(), QStringLiteral("wallet.png"));
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(button("btnDeleteBackdrop")->isEnabled());
    EXPECT_DOUBLE_EQ(box("nbBackdropDpi")->value(), 300.0);
    EXPECT_EQ(undoCount(), undo + 1);
    EXPECT_TRUE(doc().IsChanged());

    // The document's undo takes the step back; the backdrop is no part of it.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_EQ(list().count(), 1);

    // Changing the resolution to 600 halves the size.
    type("nbBackdropDpi", QStringLiteral("600"));
    EXPECT_NEAR(b->width(), 104.99, 0.005);
    EXPECT_NEAR(b->height(), 148.51, 0.005);
    EXPECT_EQ(b->undoCount(), 2);
}

TEST_F(BackdropWindow, CancelledMissingAndUndecodableFilesAddNothing)
{
    const int undo = undoCount();
    TPrompts::queueCancel();
    action("actAddBackdrop")->trigger();
    EXPECT_TRUE(list().empty());
    EXPECT_TRUE(TPrompts::messages().isEmpty());

    add(file(QStringLiteral("gone.png")));
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages()[0], QStringLiteral("File not found: ") + file(QStringLiteral("gone.png")));

    QFile bad(file(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no picture at all");
    bad.close();
    add(file(QStringLiteral("bad.png")));
    ASSERT_EQ(TPrompts::messages().size(), 2);
    EXPECT_TRUE(TPrompts::messages()[1].contains(file(QStringLiteral("bad.png"))));
    EXPECT_TRUE(TPrompts::messages()[1].startsWith(QStringLiteral("The image cannot be read:")));
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(undoCount(), undo);
    EXPECT_EQ(combo()->count(), 0);
}

TEST_F(BackdropWindow, TypedPlacementAppliesAndMarksTheProjectChanged)
{
    TBackdrop* b = add(picture(QStringLiteral("a.png"), 300, 300));
    ASSERT_TRUE(b);
    w->setProjectChanged(false);
    type("nbBackdropX1", QStringLiteral("12.5"));
    type("nbBackdropY1", QStringLiteral("-4"));
    type("nbBackdropAngle", QStringLiteral("30"));
    EXPECT_FLOAT_EQ(b->leftTop().x, 12.5f);
    EXPECT_FLOAT_EQ(b->leftTop().y, -4.0f);
    EXPECT_FLOAT_EQ(b->angle(), 30.0f);
    EXPECT_TRUE(doc().IsChanged());
    // Only the committed values are history states.
    EXPECT_EQ(b->undoCount(), 4);
}

TEST_F(BackdropWindow, DragWithTheToolRecordsOneStateAndUndoMovesItBack)
{
    TBackdrop* b = add(picture(QStringLiteral("a.png"), 300, 300));  // 25.4 mm = 254 px
    ASSERT_TRUE(b);
    pressBackdropTool();
    w->setProjectChanged(false);
    const int undo = undoCount();

    // Released where it was pressed: no state.
    mouse().drag({QPoint(100, 100), QPoint(130, 100), QPoint(100, 100)});
    EXPECT_EQ(b->undoCount(), 1);
    EXPECT_TRUE(b->leftTop().exactlyEquals(TPointF(0.0f, 0.0f)));

    mouse().drag({QPoint(100, 100), QPoint(120, 110), QPoint(130, 120)});
    EXPECT_NEAR(b->leftTop().x, 3.0, 1e-4);
    EXPECT_NEAR(b->leftTop().y, 2.0, 1e-4);
    EXPECT_EQ(b->undoCount(), 2);
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_NEAR(box("nbBackdropX1")->value(), 3.0, 1e-6);

    // Undo with the tool down belongs to the backdrop, not to the document.
    ASSERT_TRUE(action("actUndo")->isEnabled());
    w->setProjectChanged(false);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(b->leftTop().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_NEAR(box("nbBackdropX1")->value(), 0.0, 1e-6);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_TRUE(doc().IsChanged());
    // Never moved before: a second undo changes nothing.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(b->leftTop().exactlyEquals(TPointF(0.0f, 0.0f)));
    // Redo puts it back.
    action("actRedo")->trigger();
    EXPECT_NEAR(b->leftTop().x, 3.0, 1e-4);
    EXPECT_EQ(undoCount(), undo);
}

TEST_F(BackdropWindow, UndoWithTheToolAndNoBackdropLeavesTheDocument)
{
    line(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    w->pushUndoSnapshot();
    const int undo = undoCount();
    const int shapes = doc().Count();
    pressBackdropTool();
    action("actUndo")->trigger();
    EXPECT_EQ(undoCount(), undo);
    EXPECT_EQ(doc().Count(), shapes);
}

TEST_F(BackdropWindow, DeletingChoosesTheFirstRemainingAndTheLastDisablesTheButton)
{
    TBackdrop* a = add(picture(QStringLiteral("a.png"), 30, 30));
    add(picture(QStringLiteral("b.png"), 30, 30));
    TBackdrop* c = add(picture(QStringLiteral("c.png"), 30, 30));
    ASSERT_EQ(list().count(), 3);
    ASSERT_EQ(combo()->currentText(), QStringLiteral("c.png"));
    w->setProjectChanged(false);
    const int undo = undoCount();

    button("btnDeleteBackdrop")->click();
    EXPECT_EQ(list().count(), 2);
    EXPECT_EQ(list().indexOf(c), -1);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("a.png"));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(button("btnDeleteBackdrop")->isEnabled());
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(undoCount(), undo);

    button("btnDeleteBackdrop")->click();
    button("btnDeleteBackdrop")->click();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(combo()->count(), 0);
    EXPECT_FALSE(button("btnDeleteBackdrop")->isEnabled());
    EXPECT_FALSE(box("nbBackdropX1")->isEnabled());
}

TEST_F(BackdropWindow, OpacitySwitchHidesBackdropsOnScreenAndInPrint)
{
    TBackdrop* b = add(picture(QStringLiteral("a.png"), 300, 300));
    ASSERT_TRUE(b);
    b->setLeftTop(TPointF(2.0f, 2.0f));
    w->view().FScale = TPointF(4.0f, 4.0f);
    w->view().FOffset = TPointF(0.0f, 0.0f);
    auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkOpacity"));
    ASSERT_TRUE(chk && chk->isChecked());
    for (bool printing : {false, true}) {
        // One inch from 2 mm: 8 .. 109.6 px at 4 px/mm.
        const QImage shown = paintArea(printing);
        EXPECT_TRUE(isRed(shown.pixel(10, 60))) << printing;
        EXPECT_TRUE(isRed(shown.pixel(108, 60))) << printing;
        EXPECT_FALSE(isRed(shown.pixel(112, 60))) << printing;
    }
    chk->click();
    for (bool printing : {false, true})
        EXPECT_FALSE(isRed(paintArea(printing).pixel(50, 60))) << printing;
    // The track bar sets the opacity of all of them.
    chk->click();
    w->findChild<QSlider*>(QStringLiteral("tbOpacity"))->setValue(0);
    EXPECT_FLOAT_EQ(w->backdropPanel().FBackdropAlpha, 0.0f);
    EXPECT_FALSE(isRed(paintArea(false).pixel(50, 60)));
}

TEST_F(BackdropWindow, ProjectKeepsBackdropsAndSavingTwiceWritesTheSameText)
{
    TBackdrop* b = add(picture(QStringLiteral("scan.png"), 600, 300));
    ASSERT_TRUE(b);
    b->setLeftTop(TPointF(7.0f, 8.0f));
    b->setAngle(12.0f);
    const QString project = file(QStringLiteral("bag.hwc"));
    w->FFilename = project;
    ASSERT_TRUE(w->project().saveProject());
    const QByteArray first = readFileBytes(project);
    ASSERT_TRUE(w->project().saveProject());
    EXPECT_EQ(readFileBytes(project), first);
    EXPECT_EQ(b->encodeCount(), 1);

    // The picture travels inside the file: it opens without the image file.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("scan.png"))));
    clearBackdrops(*w);
    ASSERT_TRUE(w->project().loadProject(project));
    ASSERT_EQ(list().count(), 1);
    TBackdrop* r = list().at(0);
    EXPECT_EQ(r->fullPath(), QStringLiteral("scan.png"));
    EXPECT_EQ(r->bitmap().size(), QSize(600, 300));
    EXPECT_FLOAT_EQ(r->leftTop().x, 7.0f);
    EXPECT_FLOAT_EQ(r->angle(), 12.0f);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("scan.png"));
    EXPECT_TRUE(button("btnDeleteBackdrop")->isEnabled());
    EXPECT_FALSE(doc().IsChanged());
    EXPECT_EQ(backdropRecordsOf(*w).size(), 1u);
    // Nothing to undo after the load.
    EXPECT_FLOAT_EQ(r->performUndo().Dpi, -1.0f);
}

TEST_F(BackdropWindow, InchUnitPutsTheLeftEdgeAtTwoInches)
{
    // A window whose options show inches.
    w.reset();
    TAcceptedUserFolder inches{"Unit=1\r\nLoadDemoProjectAtStartup=0\r\n"};
    ASSERT_TRUE(inches.ready());
    w = std::make_unique<TfrmHidewright>();
    ASSERT_TRUE(showWithPlainView(*w));
    TBackdrop* b = add(picture(QStringLiteral("a.png"), 300, 300));
    ASSERT_TRUE(b);
    type("nbBackdropX1", QStringLiteral("2"));
    EXPECT_NEAR(b->leftTop().x, 50.8, 1e-4);
    w.reset();
}

// The pictures of a project's backdrops share one room: those that would
// pass it are named together in one message, each with the room it would
// take and the room that was left, rounded alike (never "0 MB left" where
// some was left).
TEST_F(BackdropWindow, PicturesLeftOutForWantOfRoomAreNamedTogetherWithTheRightFigures)
{
    EXPECT_EQ(kMaxBackdropPicturesBytes, qint64(512) * 1024 * 1024);
    // Four pictures of 1024 x 1024 at four bytes a pixel: 4 MB each decoded.
    std::vector<TJsonValue> records;
    for (int i = 0; i < 4; ++i) {
        QImage img(1024, 1024, QImage::Format_ARGB32);
        img.fill(QColor(200, 10 * i, 10, 255));
        TBackdrop b;
        b.setBitmap(std::move(img));
        b.setDPI(300.0f);
        b.setFullPath(QStringLiteral("/scans/part%1.png").arg(i));
        records.push_back(b.ToJson());
    }
    const qint64 one = 1024 * 1024 * 4;
    // Room for two and a half: 2 MB are left when the third comes.
    loadBackdropRecords(*w, records, QString(), 2 * one + one / 2);
    ASSERT_EQ(list().count(), 4);
    EXPECT_FALSE(list().at(0)->bitmap().isNull());
    EXPECT_FALSE(list().at(1)->bitmap().isNull());
    EXPECT_TRUE(list().at(2)->bitmap().isNull());
    EXPECT_TRUE(list().at(3)->bitmap().isNull());
    // Decoded straight into the form the paint uses: no second copy later.
    EXPECT_EQ(list().at(0)->bitmap().format(), QImage::Format_ARGB32_Premultiplied);
    const QStringList messages = TPrompts::messages();
    ASSERT_EQ(messages.size(), 1);
    const QString& m = messages[0];
    EXPECT_TRUE(m.contains(QStringLiteral("2 backdrop pictures are not shown"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("10 MB"))) << m.toStdString();
    for (const char* name : {"part2.png", "part3.png"})
        EXPECT_TRUE(m.contains(QLatin1String(name) +
                               QStringLiteral(": the picture would take 4 MB decoded, more than the 2 MB left")))
            << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("part1.png"))) << m.toStdString();
    // The texts of those left out are kept and written back.
    EXPECT_EQ(list().at(3)->base64ZippedBitmap(), jsonToText(records[3].get(QStringLiteral("zipbmp"))).toLatin1());
}
