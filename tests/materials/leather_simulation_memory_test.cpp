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
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>

#include "sanitizer_build.h"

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
    for (const auto& [a, b] : std::vector<std::pair<TPointF, TPointF>>{
             {TPointF(5.0f, 5.0f), TPointF(45.0f, 5.0f)}, {TPointF(45.0f, 5.0f), TPointF(45.0f, 25.0f)},
             {TPointF(45.0f, 25.0f), TPointF(5.0f, 25.0f)}, {TPointF(5.0f, 25.0f), TPointF(5.0f, 5.0f)}})
        addLine(doc, a, b, 0, w->hwState().getNewID())->setSelected(true);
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

} // namespace

TEST(LeatherSimulationMemory, SimulatingAndPickingAnotherLeatherDecodesNoLargerThanShown)
{
    const int side = qEnvironmentVariableIntValue(kSimulationSideVariable) > 0
                         ? qEnvironmentVariableIntValue(kSimulationSideVariable)
                         : 4000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large_leathers.ctlg"));
    {
        QByteArray zipbmp;
        {
            // Left half brown, right half dark: 8 bits a channel with alpha.
            QImage picture(side, side, QImage::Format_ARGB32);
            picture.fill(QColor(40, 30, 20));
            QImage left = picture.copy(0, 0, side / 2, side);
            left.fill(QColor(150, 90, 40));
            for (int y = 0; y < side; ++y)
                std::memcpy(picture.scanLine(y), left.constScanLine(y), size_t(side / 2) * 4);
            THW_Catalog source;
            source.setBitmap(picture);
            zipbmp = source.zipbmpText();
        }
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
        const QByteArray bytes = catalogExportBytes(shop, QStringLiteral("3.0.2"));
        RecordProperty("catalog_bytes", std::to_string(bytes.size()));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    const TChildTestRun child =
        runTestInChild(QStringLiteral("LeatherSimulationMemoryChild.ImportListSimulatePickAnother"),
                       {{QString::fromLatin1(kSimulationCatalogVariable), path}}, 240000);
    ASSERT_TRUE(child.started);
    ASSERT_TRUE(child.finished);
    const QByteArray& output = child.output;
    ASSERT_TRUE(child.normalExit) << output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << output.toStdString();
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
