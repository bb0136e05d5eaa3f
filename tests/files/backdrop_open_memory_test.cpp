// Memory of a project whose backdrops hold large pictures: opened in the real
// window and painted, the decoded pictures stay within the room the backdrops
// share, and no second full copy of a picture is made on the way (decoding,
// converting, scaling for the view).
#include "support/child_test_run.h"
#include "support/process_status.h"
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "canvas/canvas_test_support.h"
#include "canvas/paint_pipeline.h"
#include "files/project_commands.h"
#include "files/project_file.h"
#include "materials/backdrop.h"
#include "materials/backdrop_list.h"
#include "model/json.h"
#include "model/shape_list.h"
#include "ui/prompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "sanitizer_build.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kBackdropProjectVariable = "HW_BACKDROP_MEMORY_PROJECT";
// The side of the test pictures; a run by hand may set 8000 (four pictures
// of 250 MB decoded, two of which fit the room).
constexpr const char* kBackdropSideVariable = "HW_BACKDROP_MEMORY_SIDE";

// KiB of a line of this process's /proc status ("VmHWM:", "VmRSS:").
long long backdropStatusKiB(const char* key)
{
    return processStatusKiB(key);
}

// Drops the high-water mark to what is resident now, so that the peak of
// what follows is its own.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

int pictureSide()
{
    const int side = qEnvironmentVariableIntValue(kBackdropSideVariable);
    return side > 0 ? side : 2048;
}

class BackdropOpenMemoryChild : public TWindowTest {};

TEST_F(BackdropOpenMemoryChild, OpenAndPaint)
{
    const QByteArray project = qgetenv(kBackdropProjectVariable);
    if (project.isEmpty()) {
        GTEST_SKIP() << "runs in a child process of BackdropOpenMemory";
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(resetPeak());
    const long long before = backdropStatusKiB("VmRSS:");
    ASSERT_GT(before, 0);
    ASSERT_TRUE(w->project().loadProject(QString::fromLocal8Bit(project)));
    ASSERT_EQ(w->backdrops().count(), 4);
    // The view shows the pictures scaled down, as at open.
    QImage area(1000, 700, QImage::Format_ARGB32_Premultiplied);
    area.fill(Qt::white);
    {
        TPaintContext c = w->drawingArea().makePaintContext();
        QPainter p(&area);
        paintDrawingArea(p, area.width(), area.height(), c);
    }
    QCoreApplication::processEvents();
    qint64 kept = 0, viewCopies = 0;
    int shown = 0;
    for (const auto& b : w->backdrops().items()) {
        kept += b->bitmap().sizeInBytes();
        shown += b->bitmap().isNull() ? 0 : 1;
        // The copy each keeps at the view's size, where the view shows it at a
        // quarter of its pixels or fewer.
        const double side = double(b->width()) * double(w->canvas().View.FScale.x);
        if (!b->bitmap().isNull() && side < b->bitmap().width() &&
            side * side * 4 <= double(b->bitmap().width()) * b->bitmap().height())
            viewCopies += qint64(std::ceil(side) + 1) * qint64(std::ceil(side) + 1) * 4;
    }
    std::printf("BACKDROPS SHOWN %d KEPT %lld VIEWCOPIES %lld ROOM %lld\n", shown, static_cast<long long>(kept),
                static_cast<long long>(viewCopies), static_cast<long long>(kMaxBackdropPicturesBytes));
    std::printf("MESSAGES %lld\n", static_cast<long long>(TPrompts::messages().size()));
    std::printf("GROWTH %lld\n", backdropStatusKiB("VmHWM:") - before);
    std::fflush(stdout);
}

} // namespace

// Four backdrops, each a picture of 8 bits a channel with alpha, in a
// project of a few kilobytes: opened and painted, the growth of the process
// is the pictures kept (within the shared room) and their copies at the
// view's size; a second full copy of a picture on the way would show.
TEST(BackdropOpenMemory, LargeBackdropsOpenWithinTheirRoomAndWithoutASecondCopy)
{
    const int side = pictureSide();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("backdrops.hwc"));
    {
        TJsonValue record;
        {
            QImage picture(side, side, QImage::Format_ARGB32);
            picture.fill(QColor(200, 40, 40, 255));
            for (int y = 0; y < side; y += 64)
                for (int x = 0; x < side; ++x)
                    picture.setPixel(x, y, qRgba(20, 20, 200, 255));
            TBackdrop b;
            b.setBitmap(std::move(picture));
            b.setDPI(300.0f);
            b.setFullPath(QStringLiteral("scan.png"));
            record = b.ToJson();
        }
        const QByteArray one = writeJson(record);
        std::vector<TJsonValue> records;
        for (int i = 0; i < 4; ++i) {
            TJsonValue r = parseJson(one);
            *r.find(QStringLiteral("fullpath")) = TJsonValue(QStringLiteral("scan%1.png").arg(i));
            records.push_back(std::move(r));
        }
        TShapeList empty;
        const QByteArray bytes = projectFileBytes(empty, records);
        RecordProperty("project_bytes", std::to_string(bytes.size()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const TChildTestRun child = runTestInChild(QStringLiteral("BackdropOpenMemoryChild.OpenAndPaint"),
                                               {{QString::fromLatin1(kBackdropProjectVariable), path},
                                                {QString::fromLatin1(kBackdropSideVariable), QString::number(side)}},
                                               240000);
    ASSERT_TRUE(child.started);
    ASSERT_TRUE(child.finished);
    const QByteArray& output = child.output;
    ASSERT_TRUE(child.normalExit) << output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << output.toStdString();
    const long long growthKiB = figureAfter(output, "GROWTH ");
    const long long kept = figureAfter(output, "KEPT ");
    const long long shown = figureAfter(output, "SHOWN ");
    const long long viewCopies = figureAfter(output, "VIEWCOPIES ");
    ASSERT_GT(growthKiB, 0) << output.toStdString();
    ASSERT_GT(kept, 0) << output.toStdString();
    const int figures = output.indexOf("BACKDROPS ");
    std::printf("%s growth %lld KiB\n", output.mid(figures, output.indexOf('\n', figures) - figures).constData(),
                growthKiB);
    RecordProperty("growth_kib", std::to_string(growthKiB));
    const qint64 onePicture = qint64(side) * side * 4;
    // What fits the room is shown, and what is shown fits it.
    EXPECT_EQ(shown, std::min<qint64>(4, kMaxBackdropPicturesBytes / onePicture)) << output.toStdString();
    EXPECT_LE(kept, kMaxBackdropPicturesBytes);
#ifndef HW_TEST_UNDER_ASAN
    // The pictures, the copies at the view's size and little more: a second
    // full copy of a picture on the way would pass this.
    EXPECT_LT(growthKiB * 1024, kept + viewCopies + onePicture / 2) << output.toStdString();
#endif
}
