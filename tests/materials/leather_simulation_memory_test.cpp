// Memory of the leather simulation with large pictures: a catalog of a few
// kilobytes whose leathers decode into hundreds of megabytes each, imported,
// listed, one outline simulated with a leather and then given another, in the
// real window. The fill decodes a picture no larger than it shows it.
#include "support/child_test_run.h"
#include "support/process_status.h"
#include "app/frm_hidewright.h"

#include "canvas/canvas_test_support.h"
#include "materials/catalog_exchange.h"
#include "materials/leather_catalog.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "ui/prompts.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "sanitizer_build.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSimulationCatalogVariable = "HW_LEATHER_SIMULATION_CATALOG";
// The side of the test pictures; a run by hand may set 8000.
constexpr const char* kSimulationSideVariable = "HW_LEATHER_SIMULATION_SIDE";

long long simulationStatusKiB(const char* key)
{
    return processStatusKiB(key);
}

void settleWindow()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class LeatherSimulationMemoryChild : public TWindowTest {};

TEST_F(LeatherSimulationMemoryChild, ImportListSimulatePickAnother)
{
    const QByteArray file = qgetenv(kSimulationCatalogVariable);
    if (file.isEmpty()) {
        GTEST_SKIP() << "runs in a child process of LeatherSimulationMemory";
    }
    w->createDialogs();
    settleWindow();
    // Import and list.
    TPrompts::queueText(QString::fromLocal8Bit(file));
    w->action(QStringLiteral("actImportCatalog"))->trigger();
    settleWindow();
    auto* list = w->findChild<QListWidget*>(QStringLiteral("lbLeatherItems"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);  // the placeholder and four leathers
    // A closed outline of four lines, simulated with the first leather.
    TShapeList& doc = w->hwState().PathList();
    for (THW_Path* side : addClosedLines(doc, w->hwState(), {TPointF(5.0f, 5.0f), TPointF(45.0f, 5.0f),
                                                               TPointF(45.0f, 25.0f), TPointF(5.0f, 25.0f)}))
        side->setSelected(true);
    w->pushUndoSnapshot();
    w->refreshSelectionInfo();
    w->action(QStringLiteral("actSimulateWithLeatherPicture"))->trigger();
    emit list->itemClicked(list->item(1));
    QImage painted = w->pbox->grab().toImage();
    settleWindow();
    // Another leather for the same outline.
    emit list->itemClicked(list->item(2));
    painted = w->pbox->grab().toImage();
    settleWindow();
    THW_Path* outline = nullptr;
    for (THW_Path* p : doc.shapes())
        if (p->kind() == THW_ShapeKind::Other)
            outline = p;
    ASSERT_NE(outline, nullptr);
    const THW_Catalog* second = w->catalogDict()->findCatalogItem(outline->CatalogGUID());
    ASSERT_NE(second, nullptr);
    // The picture's size on screen: pixels across at this zoom.
    const QSize full = second->pictureSize();
    const double shownSide = double(full.width()) / 300.0 * 25.4 * double(w->canvas().View.FScale.x);
    // The fill shows the leather (its picture's colours, not the solid fill).
    const QPointF inside(w->canvas().View.realToScreenPt(TPointF(25.0f, 15.0f)).x,
                         w->canvas().View.realToScreenPt(TPointF(25.0f, 15.0f)).y);
    const QColor c = painted.pixelColor(inside.toPoint());
    std::printf("FILL %d %d %d\n", c.red(), c.green(), c.blue());
    std::printf("SHOWN %lld DECODED %lld\n", static_cast<long long>(std::ceil(shownSide)),
                static_cast<long long>(decodedLeatherPictureBytes()));
    std::printf("PEAK %lld\n", simulationStatusKiB("VmHWM:"));
    std::fflush(stdout);
}

constexpr const char* kZoomCatalogVariable = "HW_LEATHER_ZOOM_CATALOG";
// The grid of the zoom test's picture: a white line one pixel wide every
// this many pixels, across and down, on dark grey.
constexpr int kZoomGridPitch = 32;

// The longest run of white pixels along the row `y` of the picture painted,
// and the brightest grey met on it.
void whiteRunAlong(const QImage& painted, int y, int x0, int x1, int& longest, int& brightest)
{
    longest = 0;
    brightest = 0;
    int run = 0;
    for (int x = std::max(0, x0); x < std::min(painted.width(), x1); ++x) {
        const QColor c = painted.pixelColor(x, y);
        brightest = std::max(brightest, std::min({c.red(), c.green(), c.blue()}));
        run = (c.red() >= 250 && c.green() >= 250 && c.blue() >= 250) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
}

TEST_F(LeatherSimulationMemoryChild, ImportListSimulatePickAnotherZoomIn)
{
    const QByteArray file = qgetenv(kZoomCatalogVariable);
    if (file.isEmpty()) {
        GTEST_SKIP() << "runs in a child process of LeatherSimulationMemory";
    }
    w->createDialogs();
    settleWindow();
    TPrompts::queueText(QString::fromLocal8Bit(file));
    w->action(QStringLiteral("actImportCatalog"))->trigger();
    settleWindow();
    std::printf("PEAK_IMPORTED %lld\n", simulationStatusKiB("VmHWM:"));
    auto* list = w->findChild<QListWidget*>(QStringLiteral("lbLeatherItems"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    TShapeList& doc = w->hwState().PathList();
    for (THW_Path* side : addClosedLines(doc, w->hwState(), {TPointF(5.0f, 5.0f), TPointF(45.0f, 5.0f),
                                                               TPointF(45.0f, 25.0f), TPointF(5.0f, 25.0f)}))
        side->setSelected(true);
    w->pushUndoSnapshot();
    w->refreshSelectionInfo();
    w->action(QStringLiteral("actSimulateWithLeatherPicture"))->trigger();
    emit list->itemClicked(list->item(1));
    QImage painted = w->pbox->grab().toImage();
    settleWindow();
    emit list->itemClicked(list->item(2));
    painted = w->pbox->grab().toImage();
    settleWindow();
    std::printf("PEAK_PICKED %lld\n", simulationStatusKiB("VmHWM:"));
    // The shapes are let go of the selection, so that the fill is seen
    // without handles; then the wheel zooms in over the middle of the fill.
    for (THW_Path* p : doc.shapes())
        p->setSelected(false);
    w->repaintDrawingArea();
    auto zoomIn = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            const TPointF c = w->canvas().View.realToScreenPt(TPointF(25.0f, 15.0f));
            const QPointF at(c.x, c.y);
            QWheelEvent e(at, w->pbox->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(w->pbox, &e);
            painted = w->pbox->grab().toImage();
            settleWindow();
        }
    };
    zoomIn(10);
    std::printf("SCALE10 %.3f PEAK10 %lld\n", double(w->canvas().View.FScale.x), simulationStatusKiB("VmHWM:"));
    zoomIn(16);
    painted = w->pbox->grab().toImage();
    const double scale = double(w->canvas().View.FScale.x);
    // Screen pixels a picture pixel takes at this zoom (300 dpi).
    const double magnification = scale * 25.4 / 300.0;
    int longest = 0, brightest = 0;
    const int y = painted.height() / 2;
    whiteRunAlong(painted, y, 0, painted.width(), longest, brightest);
    std::printf("SCALE %.3f MAGNIFICATION1000 %lld\n", scale, static_cast<long long>(std::lround(magnification * 1000)));
    std::printf("WHITERUN %d BRIGHTEST %d\n", longest, brightest);
    std::printf("DECODED %lld\n", static_cast<long long>(decodedLeatherPictureBytes()));
    std::printf("AFTER %lld\n", simulationStatusKiB("VmRSS:"));
    // Run by hand on a display, the window stays up this long for a screenshot.
    const int hold = qEnvironmentVariableIntValue("HW_LEATHER_ZOOM_HOLD_MS");
    if (hold > 0) {
        w->raise();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < hold)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    std::printf("PEAK %lld\n", simulationStatusKiB("VmHWM:"));
    std::fflush(stdout);
}

// A catalog file of one shop whose group holds four leathers of the same
// picture at 300 dpi.
QByteArray fourHidesCatalog(const QByteArray& zipbmp)
{
    THW_CatalogShop shop;
    shop.setName(QStringLiteral("Large leathers"));
    auto group = std::make_unique<THW_CatalogGroup>();
    group->setName(QStringLiteral("Tannery"));
    for (int i = 0; i < 4; ++i) {
        auto item = std::make_unique<THW_Catalog>();
        item->setName(QStringLiteral("Hide %1").arg(i));
        item->setImageDPI(300.0f);
        item->decodeZippedBitmap(zipbmp);
        group->add(std::move(item));
    }
    shop.add(std::move(group));
    return catalogExportBytes(shop, QStringLiteral("3.0.2"));
}

// Writes the catalog of four leathers of `picture` to `path`; its size in
// bytes goes to `size` when given.
void writeFourHidesCatalog(const QString& path, const QImage& picture, qint64* size = nullptr)
{
    THW_Catalog source;
    source.setBitmap(picture);
    const QByteArray bytes = fourHidesCatalog(source.zipbmpText());
    if (size)
        *size = bytes.size();
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
}

// Runs the child test `test` on the catalog at `path` (named to it by
// `variable`) and gives its output once it ended well.
void runCatalogChild(const char* test, const char* variable, const QString& path, int timeoutMs, QByteArray& output)
{
    const TChildTestRun child =
        runTestInChild(QString::fromLatin1(test), {{QString::fromLatin1(variable), path}}, timeoutMs);
    output = child.output;
    ASSERT_TRUE(child.started);
    ASSERT_TRUE(child.finished);
    ASSERT_TRUE(child.normalExit) << output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << output.toStdString();
}

} // namespace

TEST(LeatherSimulationMemory, ZoomingIntoEightThousandPixelLeathersStaysWithinRoomAndShowsThePicturesOwnPixels)
{
    const int side = 8000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder named here keeps the catalog, to run the child by hand.
    const QString keep = qEnvironmentVariable("HW_LEATHER_ZOOM_KEEP_IN");
    const QString path = (keep.isEmpty() ? dir.path() : keep) + QStringLiteral("/grid_leathers.ctlg");
    {
        // Dark grey with a white line one pixel wide every kZoomGridPitch
        // pixels each way: detail a blurred fill loses.
        QImage picture(side, side, QImage::Format_Grayscale8);
        picture.fill(40);
        for (int y = 0; y < side; ++y) {
            uchar* line = picture.scanLine(y);
            if (y % kZoomGridPitch == 0)
                std::memset(line, 255, size_t(side));
            else
                for (int x = 0; x < side; x += kZoomGridPitch)
                    line[x] = 255;
        }
        ASSERT_NO_FATAL_FAILURE(writeFourHidesCatalog(path, picture));
    }
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(runCatalogChild("LeatherSimulationMemoryChild.ImportListSimulatePickAnotherZoomIn",
                                            kZoomCatalogVariable, path, 280000, output));
    const long long peakKiB = figureAfter(output, "PEAK ");
    const long long afterKiB = figureAfter(output, "AFTER ");
    const long long magnification1000 = figureAfter(output, "MAGNIFICATION1000 ");
    const long long whiteRun = figureAfter(output, "WHITERUN ");
    ASSERT_GT(peakKiB, 0) << output.toStdString();
    ASSERT_GT(afterKiB, 0) << output.toStdString();
    std::printf("%s", output.toStdString().c_str());
    RecordProperty("child_peak_kib", std::to_string(peakKiB));
    RecordProperty("child_after_kib", std::to_string(afterKiB));
    // The zoom shows a picture pixel over several screen pixels...
    ASSERT_GE(magnification1000, 4000) << output.toStdString();
    // ...and the white line one picture pixel wide shows as a band of pure
    // white that wide (a picture decoded smaller than shown smears it grey).
    EXPECT_GE(whiteRun * 1000, magnification1000 - 1500) << output.toStdString();
#ifndef HW_TEST_UNDER_ASAN
    EXPECT_LT(peakKiB, 300 * 1024) << output.toStdString();
    EXPECT_LT(afterKiB, 300 * 1024) << output.toStdString();
#endif
}

TEST(LeatherSimulationMemory, SimulatingAndPickingAnotherLeatherDecodesNoLargerThanShown)
{
    const int side = qEnvironmentVariableIntValue(kSimulationSideVariable) > 0
                         ? qEnvironmentVariableIntValue(kSimulationSideVariable)
                         : 4000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large_leathers.ctlg"));
    {
        // Left half brown, right half dark: 8 bits a channel with alpha.
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(QColor(40, 30, 20));
        QImage left = picture.copy(0, 0, side / 2, side);
        left.fill(QColor(150, 90, 40));
        for (int y = 0; y < side; ++y)
            std::memcpy(picture.scanLine(y), left.constScanLine(y), size_t(side / 2) * 4);
        qint64 size = 0;
        ASSERT_NO_FATAL_FAILURE(writeFourHidesCatalog(path, picture, &size));
        RecordProperty("catalog_bytes", std::to_string(size));
    }
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(runCatalogChild("LeatherSimulationMemoryChild.ImportListSimulatePickAnother",
                                            kSimulationCatalogVariable, path, 240000, output));
    const long long peakKiB = figureAfter(output, "PEAK ");
    const long long shownSide = figureAfter(output, "SHOWN ");
    const long long decoded = figureAfter(output, "DECODED ");
    ASSERT_GT(peakKiB, 0) << output.toStdString();
    ASSERT_GT(shownSide, 0) << output.toStdString();
    std::printf("side %d: shown %lld px, decoded %lld bytes, peak %lld KiB\n", side, shownSide, decoded, peakKiB);
    RecordProperty("child_peak_kib", std::to_string(peakKiB));
    // The fill shows the picture (brown or dark), not a blank.
    const int fill = output.indexOf("FILL ");
    ASSERT_GE(fill, 0);
    const QList<QByteArray> rgb = output.mid(fill + 5, output.indexOf('\n', fill) - fill - 5).trimmed().split(' ');
    ASSERT_EQ(rgb.size(), 3);
    EXPECT_LT(rgb[2].toInt(), 60) << output.toStdString();
    // The pictures held for the fills are at most the size shown (two
    // leathers, each no larger than its side on screen, with a pixel of
    // rounding) - not the pictures' own size.
    const long long shownBytes = (shownSide + 2) * (shownSide + 2) * 4;
    EXPECT_LE(decoded, 2 * shownBytes) << output.toStdString();
    EXPECT_LT(decoded, qint64(side) * side * 4) << output.toStdString();
#ifndef HW_TEST_UNDER_ASAN
    EXPECT_LT(peakKiB, 300 * 1024) << output.toStdString();
#endif
}
