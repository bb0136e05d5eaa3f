// The leather item editor driven as a user drives it: the ruler cross, panning,
// the selection helpers, the zoom and rotation, the import and the closing rules.
#include "materials/frm_catalog_item.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "test_support.h"

#include <QBuffer>
#include <QComboBox>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a shown editor through real key and mouse events and reads the outcome from its public
// members. Each test gets a new dialog holding a patterned picture; points are given in scene
// units, which are picture pixels, and turned into view positions just before the event is sent.
// Those positions hold only for the current scroll and zoom, so scrolling and zooming come first.
// Prompts are scripted, so messages and file choices are queued or read back and nothing waits for
// a user.
QImage patternImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // Red steps by 7 per column and green by 3 per row, both modulo 256, so a crop taken even one
    // pixel off compares unequal.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba((x * 7) & 255, (y * 3) & 255, (x + y) & 255, 255);
    }
    return img;
}

class CatalogItemEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        d = std::make_unique<TfrmCatalogItem>();
        d->show();
        // A failed assertion in SetUp keeps the test body from running, so no test sends events to
        // a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        d->setImage(patternImage(2000, 1500), 300.0f);
    }
    void TearDown() override
    {
        d.reset();
        // The runner is static and would outlive the dialog, so a test that sets one must not pass
        // it on to the next.
        TfrmCatalogItem::setModalRunner(nullptr);
        // Every test of the run stays scripted (the test main turns it on):
        // a dialog must never wait for a user in a later test.
        TPrompts::clearScript();
        TPrompts::setScripted(true);
    }
    // A graphics view takes its mouse events on the viewport, and mapFromScene answers in the
    // viewport's coordinates, so events are sent there and not to the view itself.
    QWidget* viewport() const { return d->ScrollBox1->viewport(); }
    QPoint toView(const QPointF& scenePt) const { return d->ScrollBox1->mapFromScene(scenePt); }
    // Selecting everything first makes the typed text replace the old value, and Return commits
    // it; without Return the value might still be pending when the test reads the result.
    void typeInto(TNumberBox* nb, const QString& text)
    {
        nb->setFocus();
        nb->selectAll();
        QTest::keyClicks(nb, text);
        QTest::keyClick(nb, Qt::Key_Return);
    }
    // A scroll bar clamps the value to its range, so tests that rely on an exact position check it
    // afterwards.
    void scrollTo(int x, int y)
    {
        d->ScrollBox1->horizontalScrollBar()->setValue(x);
        d->ScrollBox1->verticalScrollBar()->setValue(y);
    }

    std::unique_ptr<TfrmCatalogItem> d;
};

} // namespace

TEST_F(CatalogItemEditor, ArmsShowTheRulerLengthAtTheResolutionAroundTheSameCentre)
{
    d->setRulerCentre(QPointF(321.0, 234.0));
    struct Case {
        const char* length;
        const char* dpi;
        double arm;
    };
    // The arm in pixels is length / 25.4 * dpi: 10 mm at 300 dpi gives 118.11, and 25.4 mm is one
    // inch, so 350 dpi gives exactly 350.
    const Case cases[] = {{"10", "300", 118.110236}, {"10", "600", 236.220472}, {"25.4", "350", 350.0},
                          {"1000", "1", 39.370079}};
    for (const Case& c : cases) {
        // The two boxes are committed one after the other, so the cross passes through a mixed
        // state. Before the last case it is 1000 mm at 350 dpi, about 13780 pixels long, and the
        // centre must come through that unchanged.
        typeInto(d->nbCatalogItemRulerLen, QString::fromLatin1(c.length));
        typeInto(d->nbCatalogItemDPI, QString::fromLatin1(c.dpi));
        EXPECT_NEAR(d->lineH->line().length(), c.arm, 1e-4) << c.length << " mm at " << c.dpi;
        EXPECT_NEAR(d->lineV->line().length(), c.arm, 1e-4);
        EXPECT_NEAR(d->rulerCentre().x(), 321.0, 1e-9);
        EXPECT_NEAR(d->rulerCentre().y(), 234.0, 1e-9);
        // Centred: the horizontal arm starts half its length left of the centre.
        EXPECT_NEAR(d->lineH->pos().x(), 321.0 - c.arm / 2.0, 1e-4);
        EXPECT_NEAR(d->lineV->pos().y(), 234.0 - c.arm / 2.0, 1e-4);
    }
    // A resolution of 0 is not accepted: the box keeps its minimum of 1.
    typeInto(d->nbCatalogItemDPI, QStringLiteral("0"));
    EXPECT_EQ(d->nbCatalogItemDPI->value(), 1.0);
    // setImage places the ruler with the resolution it is given.
    typeInto(d->nbCatalogItemRulerLen, QStringLiteral("10"));
    // The length box still holds 10 mm, so 600 dpi gives 10 / 25.4 * 600 = 236.22 without anything
    // typed into the resolution box.
    d->setImage(patternImage(800, 600), 600.0f);
    EXPECT_NEAR(d->lineH->line().length(), 236.220472, 1e-4);
}

TEST_F(CatalogItemEditor, PressInsideTheCrossDragsIt)
{
    // The selection is put far away so that only the cross can answer the first press.
    d->setSelectionRect(QRectF(1000, 1000, 400, 400));
    d->setRulerCentre(QPointF(200.0, 150.0));
    // Inside the cross's box but on neither arm.
    const QPoint press = toView(QPointF(230.0, 180.0));
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_TRUE(d->FIsRulerDragging);
    QTest::mouseMove(viewport(), press + QPoint(50, 30));
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, press + QPoint(50, 30));
    EXPECT_FALSE(d->FIsRulerDragging);
    // The centre moves by the pointer's step and does not jump to the pointer: 200 + 50 = 250 and
    // 150 + 30 = 180, although the press was 30 off the centre both ways.
    EXPECT_NEAR(d->rulerCentre().x(), 250.0, 1e-9);
    EXPECT_NEAR(d->rulerCentre().y(), 180.0, 1e-9);
    EXPECT_NEAR(d->lineV->pos().y(), 180.0 - d->lineV->line().length() / 2.0, 1e-9);
    EXPECT_EQ(d->selectionRect(), QRectF(1000, 1000, 400, 400));
    // The drag of the cross must not pan the view as well.
    EXPECT_EQ(d->ScrollBox1->horizontalScrollBar()->value(), 0);

    // Also over the selection: the cross wins inside its box.
    d->setSelectionRect(QRectF(0, 0, 400, 400));
    // This point is 10 right of and 10 below the centre and also inside the selection, so both
    // could claim the press. The step of (-20, 10) takes the centre from (250, 180) to (230, 190)
    // and leaves the selection alone.
    const QPoint onSel = toView(QPointF(260.0, 190.0));
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, onSel);
    QTest::mouseMove(viewport(), onSel + QPoint(-20, 10));
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, onSel + QPoint(-20, 10));
    EXPECT_NEAR(d->rulerCentre().x(), 230.0, 1e-9);
    EXPECT_NEAR(d->rulerCentre().y(), 190.0, 1e-9);
    EXPECT_EQ(d->selectionRect(), QRectF(0, 0, 400, 400));
}

TEST_F(CatalogItemEditor, PressElsewherePansByMinusFourFifthsOfTheStep)
{
    d->setRulerCentre(QPointF(100.0, 100.0));
    scrollTo(300, 300);
    // Makes sure the picture is large enough for the view to scroll this far; a clamped start
    // would spoil the figures below.
    ASSERT_EQ(d->ScrollBox1->horizontalScrollBar()->value(), 300);
    const QPoint press = toView(QPointF(550.0, 500.0)); // outside cross and selection
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_TRUE(d->FPanActive);
    QTest::mouseMove(viewport(), press + QPoint(50, 20));
    // 300 - 0.8 * 50 = 260 across and 300 - 0.8 * 20 = 284 down: dragging right or down lowers the
    // scroll values.
    EXPECT_EQ(d->ScrollBox1->horizontalScrollBar()->value(), 260);
    EXPECT_EQ(d->ScrollBox1->verticalScrollBar()->value(), 284);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, press + QPoint(50, 20));
    EXPECT_FALSE(d->FPanActive);
    // The centre is kept in scene units, so panning moves it on the screen but not in the picture.
    EXPECT_NEAR(d->rulerCentre().x(), 100.0, 1e-9);
}

TEST_F(CatalogItemEditor, SelectionMovesAndResizesByItsGrips)
{
    // The cross wins over the selection inside its box, so it is moved clear of every point
    // pressed here.
    d->setRulerCentre(QPointF(1500.0, 1200.0));
    d->setSelectionRect(QRectF(100, 100, 400, 300));
    const QPoint inside = toView(QPointF(200.0, 200.0));
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseMove(viewport(), inside + QPoint(40, 25));
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, inside + QPoint(40, 25));
    // Moving shifts the corner by the step, 100 + 40 and 100 + 25, and keeps the size.
    EXPECT_EQ(d->selectionRect(), QRectF(140, 125, 400, 300));
    // The bottom-right grip; it cannot make the selection smaller than 100.
    const QPoint grip = toView(QPointF(540.0, 425.0));
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(viewport(), grip + QPoint(-380, 60));
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(-380, 60));
    // Each side is limited by itself: the width would be 400 - 380 = 20 and is held at 100, while
    // the height grows freely to 300 + 60 = 360.
    EXPECT_EQ(d->selectionRect(), QRectF(140, 125, 100, 360));
    // The cut-out must match the picture's own pixels at the selection, at full size and without
    // the ruler or outline drawn over them.
    EXPECT_EQ(d->selectedImage(), patternImage(2000, 1500).copy(140, 125, 100, 360));
}

TEST_F(CatalogItemEditor, ArmThicknessFollowsTheZoomAndTheHover)
{
    struct Case {
        const char* zoom;
        double width;
    };
    // The pen is 5 / zoom scene units wide, so 0.2 gives 25 and the arms look 5 pixels thick on
    // the screen at each of these zooms.
    for (const Case& c : {Case{"1", 5.0}, Case{"0.5", 10.0}, Case{"0.2", 25.0}}) {
        typeInto(d->nbCatalogItemScale, QString::fromLatin1(c.zoom));
        EXPECT_NEAR(d->lineH->pen().widthF(), c.width, 1e-9) << c.zoom;
        EXPECT_NEAR(d->lineV->pen().widthF(), c.width, 1e-9) << c.zoom;
        EXPECT_NEAR(d->ScrollBox1->transform().m11(), QString::fromLatin1(c.zoom).toDouble(), 1e-9);
    }
    typeInto(d->nbCatalogItemScale, QStringLiteral("0.5"));
    // Kept away from both hover points, so only the cross can react to them.
    d->setSelectionRect(QRectF(1500, 1000, 400, 400));
    d->setRulerCentre(QPointF(300.0, 300.0));
    // The pointer lies on the horizontal arm, yet both arms must change. The colour is read from
    // one and the width from the other, opaque yellow and 14 units, which is 7 pixels on the
    // screen at zoom 0.5.
    QTest::mouseMove(viewport(), toView(QPointF(320.0, 300.0)));
    EXPECT_EQ(d->lineH->pen().color().rgba(), 0xFFFFFF00u);
    EXPECT_NEAR(d->lineV->pen().widthF(), 14.0, 1e-9);
    // Leaving the cross must bring back white and the plain width of 5 / 0.5 = 10.
    QTest::mouseMove(viewport(), toView(QPointF(700.0, 700.0)));
    EXPECT_EQ(d->lineH->pen().color().rgba(), 0xFFFFFFFFu);
    EXPECT_NEAR(d->lineV->pen().widthF(), 10.0, 1e-9);
}

TEST_F(CatalogItemEditor, SelectionHelpers)
{
    // A picture only 300 wide and 1000 high, so the width limits the selection and there is room
    // to scroll down.
    d->setImage(patternImage(300, 1000), 300.0f);
    scrollTo(0, 200);
    ASSERT_EQ(d->ScrollBox1->verticalScrollBar()->value(), 200);
    d->setSelectionRect(QRectF(50, 50, 123, 456));
    d->btnCatalogItemReset->click();
    // Reset starts at the top left of the visible part, hence y = 200 from the scroll bar, and the
    // width ends at the picture's 300 while the height is 400. The ruler goes to the middle of the
    // new selection: 300 / 2 = 150 and 200 + 400 / 2 = 400.
    EXPECT_EQ(d->selectionRect(), QRectF(0, 200, 300, 400));
    EXPECT_NEAR(d->rulerCentre().x(), 150.0, 1e-9);
    EXPECT_NEAR(d->rulerCentre().y(), 400.0, 1e-9);

    d->setSelectionRect(QRectF(10, 20, 250, 180));
    d->btnCatalogItemSquare->click();
    // The smaller side decides and the corner stays. The two cases have a different side as the
    // smaller one, 180 high here and 120 wide below.
    EXPECT_EQ(d->selectionRect(), QRectF(10, 20, 180, 180));
    d->setSelectionRect(QRectF(10, 20, 120, 700));
    d->btnCatalogItemSquare->click();
    EXPECT_EQ(d->selectionRect(), QRectF(10, 20, 120, 120));

    // Maximize gives the picture's full size, taller than wide or not.
    for (const QRectF& r : {QRectF(10, 20, 120, 700), QRectF(10, 20, 250, 180)}) {
        d->setSelectionRect(r);
        d->btnCatalogItemMax->click();
        EXPECT_EQ(d->selectionRect(), QRectF(0, 0, 300, 1000));
    }

    // Smaller than the 100 the grips allow, but setSelectionRect takes it. As it is already in
    // view the button leaves it alone and only centres the ruler on it, at 50 / 2 = 25.
    d->setSelectionRect(QRectF(0, 0, 50, 50));
    scrollTo(0, 0);
    d->btnBringToView->click();
    EXPECT_EQ(d->selectionRect(), QRectF(0, 0, 50, 50));
    EXPECT_NEAR(d->rulerCentre().x(), 25.0, 1e-9);
}

TEST_F(CatalogItemEditor, RotationTurnsTheOriginalAndKeepsThePictureSize)
{
    // Red on the left and blue on the right, so half a turn swaps the colours. The samples at x =
    // 20 and x = 180 stay well clear of the seam at 100.
    QImage halves(200, 100, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 255));
    d->setImage(halves, 300.0f);
    typeInto(d->nbCatalogItemImageRotation, QStringLiteral("180"));
    EXPECT_EQ(d->shownImage().size(), QSize(200, 100));
    EXPECT_EQ(QColor(d->shownImage().pixel(20, 50)).blue(), 255);
    EXPECT_EQ(QColor(d->shownImage().pixel(180, 50)).red(), 255);
    // The turn appears only in the shown picture; the original keeps its pixels.
    EXPECT_EQ(d->orgBitmap(), halves);
    // A new picture puts the rotation back to 0 without turning it.
    d->setImage(halves, 300.0f);
    EXPECT_EQ(d->nbCatalogItemImageRotation->value(), 0.0);
    EXPECT_EQ(d->shownImage(), halves);
}

TEST_F(CatalogItemEditor, OkRefusesWithoutNameOrPictureAndKeepsTheDialogOpen)
{
    // Clears the earlier result first, so the 0 read after a refusal means that no button was
    // accepted.
    d->resetModalResult();
    // Spaces alone count as no name. A picture is loaded at this point, so the name is the only
    // reason to refuse.
    d->edName->setText(QStringLiteral("   "));
    d->Button1->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->FPressedButton, 0);
    ASSERT_EQ(TPrompts::messages(), QStringList({"Please input the name."}));

    // Empties the recorded messages, so the next comparison sees just the one from the next press.
    TPrompts::clearScript();
    d->edName->setText(QStringLiteral("Black"));
    d->setImage(QImage(), 300.0f); // a grey picture is no picture
    // Without a picture the editor shows an opaque mid-grey one, so something is visible even
    // though OK must treat it as nothing loaded.
    EXPECT_EQ(d->shownImage().pixel(5, 5), 0xFF808080u);
    d->Button1->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->FPressedButton, 0);
    ASSERT_EQ(TPrompts::messages(), QStringList({"Leather image is not loaded yet."}));

    TPrompts::clearScript();
    d->setImage(patternImage(50, 40), 300.0f);
    d->Button1->click();
    EXPECT_FALSE(d->isVisible());
    // OK gives 1 and Cancel gives 2; 0 stands for no answer yet.
    EXPECT_EQ(d->FPressedButton, 1);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

TEST_F(CatalogItemEditor, OnlyOkAndCancelClose)
{
    d->resetModalResult();
    // close() returns false when the window refuses, so both the return value and the visibility
    // are checked.
    EXPECT_FALSE(d->close());
    EXPECT_TRUE(d->isVisible());
    // Escape would dismiss an ordinary QDialog, so it needs its own check beside close().
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->FPressedButton, 0);
    d->Button2->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->FPressedButton, 2);
}

TEST_F(CatalogItemEditor, ImportLoadsAPictureAndRefusesHostileFiles)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("leather.png"));
    ASSERT_TRUE(patternImage(64, 48).save(good));
    // A resolution typed before the import, so that the check after it can show that loading a
    // file leaves the value alone.
    typeInto(d->nbCatalogItemDPI, QStringLiteral("420"));
    d->setImage(QImage(), 420.0f);
    ASSERT_FALSE(d->isImageLoaded());
    // The answer has to be queued before the click, because the click asks for the file at once.
    TPrompts::queueText(good);
    d->btnCatalogItemImportImage->click();
    EXPECT_TRUE(d->isImageLoaded());
    // QImage comparison also looks at the pixel format, so the shown picture is converted to the
    // pattern's format first.
    EXPECT_EQ(d->shownImage().convertToFormat(QImage::Format_ARGB32), patternImage(64, 48));
    EXPECT_EQ(d->nbCatalogItemDPI->value(), 420.0);
    ASSERT_FALSE(TPrompts::log().empty());
    EXPECT_EQ(TPrompts::log().front().kind, TPromptRecord::Kind::OpenFile);

    // A PNG header declaring 20000 x 10 pixels, and a file that is no picture.
    QByteArray huge;
    {
        QBuffer b(&huge);
        b.open(QIODevice::WriteOnly);
        patternImage(1, 1).save(&b, "PNG");
    }
    // A PNG stores its width big-endian in bytes 16 to 19. 20000 is 78 * 256 + 32, so byte 18
    // becomes 78 and byte 19 becomes 32; the two bytes before them are already 0 for a width of 1.
    huge[18] = static_cast<char>(20000 >> 8);
    huge[19] = static_cast<char>(20000 & 255);
    const QString hostile = dir.filePath(QStringLiteral("huge.png"));
    ASSERT_TRUE(writeTestFile(hostile, huge));
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    ASSERT_TRUE(writeTestFile(text, "just text"));
    for (const QString& f : {hostile, text, dir.filePath(QStringLiteral("missing.png"))}) {
        // Cleared in each round so that exactly one message, naming this file, belongs to this
        // import.
        TPrompts::clearScript();
        EXPECT_FALSE(d->importImageFile(f)) << f.toStdString();
        ASSERT_EQ(TPrompts::messages().size(), 1) << f.toStdString();
        EXPECT_TRUE(TPrompts::messages()[0].contains(f));
        EXPECT_EQ(d->shownImage().convertToFormat(QImage::Format_ARGB32), patternImage(64, 48)); // unchanged
    }
    // Cancelling the file dialog changes nothing.
    TPrompts::clearScript();
    TPrompts::queueCancel();
    d->btnCatalogItemImportImage->click();
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    EXPECT_TRUE(d->isImageLoaded());
}

TEST_F(CatalogItemEditor, ModalRunnerStandsInForTheModalLoop)
{
    int runs = 0;
    // The runner is called with the dialog in place of the waiting loop and must press a button
    // itself. The picture set in SetUp is what lets OK succeed once the name is filled in.
    TfrmCatalogItem::setModalRunner([&](TfrmCatalogItem& dlg) {
        ++runs;
        dlg.edName->setText(QStringLiteral("Tan"));
        dlg.Button1->click();
    });
    d->resetModalResult();
    // The return value is the pressed button's number, so 1 shows that the click inside the runner
    // reached the caller.
    EXPECT_EQ(d->showModal(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(d->edName->text(), QStringLiteral("Tan"));
}

// An imported picture is shown as it is: wherever it lies in the view only its
// own colour shows, but for the ruler's arms (kept over the picture to set the
// resolution) and the selection's outline. Nothing of the grey stand-in is left.
TEST_F(CatalogItemEditor, AnImportedPictureIsShownWithOnlyTheRulerAndTheSelectionOverIt)
{
    d->setImage(QImage(), 300.0f);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tan.png"));
    const QColor tan(150, 90, 40);
    QImage picture(600, 500, QImage::Format_ARGB32);
    picture.fill(tan);
    // PNG is lossless, so the loaded colour can be compared exactly.
    ASSERT_TRUE(picture.save(file));
    ASSERT_TRUE(d->importImageFile(file));
    d->setRulerCentre(QPointF(200.0, 200.0));
    d->setSelectionRect(QRectF(0, 0, 400, 400));
    scrollTo(0, 0);
    QCoreApplication::processEvents();

    const QImage shot = viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shot.isNull());
    const QPointF c = d->rulerCentre();
    const double arm = d->rulerArmLength() / 2.0;
    const QRectF sel = d->selectionRect();
    // The band of 6 to each side covers the pen, which reaches 2.5 from the middle at zoom 1, with
    // some room for soft edges and for the arm's ends.
    auto nearArm = [&](const QPointF& p) {
        return (std::abs(p.y() - c.y()) <= 6.0 && std::abs(p.x() - c.x()) <= arm + 2.0) ||
               (std::abs(p.x() - c.x()) <= 6.0 && std::abs(p.y() - c.y()) <= arm + 2.0);
    };
    // The outline's surroundings are a ring, the selection grown by 6 minus the selection shrunk
    // by 6, so the inside of the selection is still tested.
    auto nearOutline = [&](const QPointF& p) {
        const QRectF outer = sel.adjusted(-6, -6, 6, 6), inner = sel.adjusted(6, 6, -6, -6);
        return outer.contains(p) && !inner.contains(p);
    };
    int checked = 0, wrong = 0;
    // Every third pixel both ways is enough to find a leftover area. Points inside and outside the
    // selection are taken, so shading on either side would count as wrong.
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3) {
            const QPointF p = d->ScrollBox1->mapToScene(QPoint(x, y));
            // The picture is 600 x 500; points beyond it or within a pixel or so of its edge are
            // skipped, since the background may show there.
            if (p.x() < 1 || p.y() < 1 || p.x() > 598 || p.y() > 498 || nearArm(p) || nearOutline(p))
                continue;
            ++checked;
            if (shot.pixel(x, y) != tan.rgba())
                ++wrong;
        }
    // Guards against a pass with hardly anything compared, for instance when the view is very
    // small.
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0);
    // The ruler stays over the picture, white, where its arms lie.
    const QPoint onH = toView(QPointF(c.x() - arm / 2.0, c.y()));
    // Halfway between the centre and an arm's end, away from the crossing, so each arm is seen by
    // itself.
    const QPoint onV = toView(QPointF(c.x(), c.y() + arm / 2.0));
    EXPECT_EQ(shot.pixel(onH), 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(onV), 0xFFFFFFFFu);
}
