// Leather list entries make their thumbnails as they come into view.
#include "support/png_declaring.h"
#include "support/child_test_run.h"
#include "support/process_status.h"
#include "materials/catalog_exchange.h"
#include "materials/leather_catalog.h"
#include "materials/leather_list_entry.h"
#include "model/zip_archive.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <gtest/gtest.h>

#include "sanitizer_build.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A picture that a thumbnail can be told apart by: its left half red, its
// right half blue.
QImage twoColourPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

QLabel* thumbnailLabel(QListWidget& list, int row)
{
    QWidget* box = list.itemWidget(list.item(row));
    return box ? box->findChild<QLabel*>(QStringLiteral("imgLeather")) : nullptr;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The stored text of a PNG whose header declares w x h RGBA pixels of
// `bits` a channel, with no pixel data: as large as it says, in a few bytes.
QByteArray storedPngDeclaring(quint32 w, quint32 h, char bits)
{
    return toBase64Lines(zipSingleEntry(QStringLiteral("leather.png"), pngHeaderDeclaring(w, h, bits)));
}

} // namespace

// A picture over the bound is never decoded; its entry says so, with the
// picture's size, where the thumbnail would be (not a blank space).
TEST(LeatherListEntry, APictureTooLargeToShowGetsAPlaceholderNamingItsSize)
{
    struct Case {
        quint32 w, h;
        char bits;
        const char* said;
    };
    const Case cases[] = {{20000, 20000, 8, "20000 x 20000"}, {8000, 8000, 16, "8000 x 8000"}};
    std::vector<std::unique_ptr<THW_Catalog>> leathers;
    for (const Case& c : cases) {
        leathers.push_back(std::make_unique<THW_Catalog>());
        leathers.back()->setName(QString::fromLatin1(c.said));
        leathers.back()->decodeZippedBitmap(storedPngDeclaring(c.w, c.h, c.bits));
    }
    // A picture that fits keeps its thumbnail and no placeholder text.
    leathers.push_back(std::make_unique<THW_Catalog>());
    leathers.back()->setBitmap(twoColourPicture(300, 200));
    QListWidget list;
    list.resize(200, 400);
    for (auto& l : leathers)
        showLeatherEntry(list, new QListWidgetItem(&list), l.get());
    list.show();
    settle();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].said);
        QLabel* label = thumbnailLabel(list, i);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->pixmap().isNull());
        EXPECT_EQ(label->text(), QStringLiteral("Picture too large to show (%1 pixels)").arg(QLatin1String(cases[i].said)));
        EXPECT_EQ(leathers[size_t(i)]->oversizePicture(), QSize(int(cases[i].w), int(cases[i].h)));
        // The placeholder is painted where the user sees it, not cut to nothing.
        EXPECT_TRUE(label->isVisible());
        EXPECT_GE(label->height(), label->fontMetrics().height());
    }
    QLabel* fits = thumbnailLabel(list, 2);
    ASSERT_NE(fits, nullptr);
    EXPECT_FALSE(fits->pixmap().isNull());
    EXPECT_TRUE(fits->text().isEmpty());
    EXPECT_FALSE(leathers[2]->oversizePicture().isValid());
}

TEST(LeatherListEntry, ThumbnailsAreMadeForTheEntriesInViewAndTheRestWhenScrolledTo)
{
    // Stored pictures, as a loaded shop holds them (not decoded yet).
    std::vector<std::unique_ptr<THW_Catalog>> leathers;
    for (int i = 0; i < 30; ++i) {
        THW_Catalog source;
        source.setName(QStringLiteral("Leather %1").arg(i));
        source.setBitmap(twoColourPicture(300, 200));
        auto item = std::make_unique<THW_Catalog>();
        item->setName(source.Name());
        item->decodeZippedBitmap(source.zipbmpText());
        leathers.push_back(std::move(item));
    }
    QListWidget list;
    list.resize(200, 300);
    for (auto& l : leathers)
        showLeatherEntry(list, new QListWidgetItem(&list), l.get());
    list.show();
    settle();

    // The first entry shows its thumbnail: 60 high, the picture's proportions
    // and colours.
    QLabel* first = thumbnailLabel(list, 0);
    ASSERT_NE(first, nullptr);
    const QImage thumb = first->pixmap().toImage();
    ASSERT_EQ(thumb.size(), QSize(90, 60));
    EXPECT_EQ(QColor(thumb.pixel(10, 30)), QColor(Qt::red));
    EXPECT_EQ(QColor(thumb.pixel(80, 30)), QColor(Qt::blue));
    // An entry far out of view has not made one yet.
    QLabel* last = thumbnailLabel(list, 29);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->pixmap().isNull());

    // Scrolled to, it shows the same thumbnail as the first.
    list.scrollToItem(list.item(29));
    settle();
    EXPECT_EQ(last->pixmap().toImage().convertToFormat(thumb.format()), thumb);
    EXPECT_EQ(leatherOfEntry(list.item(29)), leathers[29].get());
}

namespace {

// Kilobytes of a line of this process's /proc status ("VmHWM:  123456 kB");
// -1 where there is none.
qint64 ownStatusKb(const char* key)
{
    return processStatusKiB(key);
}

constexpr const char* kShopFileVariable = "HW_TEST_LARGE_PICTURE_SHOP";

} // namespace

// A catalog file of a few kilobytes may hold leathers whose pictures decode
// into hundreds of megabytes each. Imported, listed and each leather looked at
// in turn, the catalog keeps only thumbnails and the picture in use.
TEST(LeatherPictureMemory, ALargePictureCatalogIsListedAndShownInBoundedMemory)
{
    const QByteArray shopFile = qgetenv(kShopFileVariable);
    if (!shopFile.isEmpty()) {
        // The child: a fresh copy of the test program, so that the peak it
        // reports is this import's alone.
        QFile f(QString::fromLocal8Bit(shopFile));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        THW_CatalogDict dict;
        const TCatalogImport r = importCatalogShop(dict, catalogFileText(f.readAll()));
        ASSERT_NE(r.added, nullptr);
        ASSERT_EQ(r.added->count(), 1);
        THW_CatalogGroup* group = r.added->group(0);
        ASSERT_EQ(group->count(), 4);
        QListWidget list;
        list.resize(200, 600);
        for (int i = 0; i < group->count(); ++i)
            showLeatherEntry(list, new QListWidgetItem(&list), group->item(i));
        list.show();
        settle();
        for (int i = 0; i < group->count(); ++i) {
            list.scrollToItem(list.item(i));
            settle();
            QLabel* label = thumbnailLabel(list, i);
            ASSERT_NE(label, nullptr);
            const QImage thumb = label->pixmap().toImage();
            EXPECT_EQ(thumb.size(), QSize(60, 60)) << i;
            EXPECT_EQ(QColor(thumb.pixel(10, 30)), QColor(Qt::red)) << i;
            EXPECT_EQ(QColor(thumb.pixel(50, 30)), QColor(Qt::blue)) << i;
        }
        // Each leather's full picture, as the leather's window or the fill of
        // an outline asks for it, one after the other.
        for (int i = 0; i < group->count(); ++i) {
            const QImage picture = group->item(i)->bitmap();
            EXPECT_EQ(picture.size(), QSize(8000, 8000)) << i;
            EXPECT_TRUE(group->item(i)->hasPicture()) << i;
        }
        std::printf("PEAK %lld\n", static_cast<long long>(ownStatusKb("VmHWM:")));
        std::fflush(stdout);
        return;
    }

    // Four leathers, each with an 8000 x 8000 picture of 8 bits a channel
    // with alpha (the pixel cap): a few kilobytes of file in all.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large_pictures.ctlg"));
    {
        QByteArray zipbmp;
        {
            QImage picture(8000, 8000, QImage::Format_ARGB32);
            picture.fill(QColor(Qt::blue));
            QImage left = picture.copy(0, 0, 4000, 8000);
            left.fill(QColor(Qt::red));
            for (int y = 0; y < 8000; ++y)
                std::memcpy(picture.scanLine(y), left.constScanLine(y), 4000 * 4);
            THW_Catalog source;
            source.setBitmap(picture);
            zipbmp = source.zipbmpText();
        }
        ASSERT_FALSE(zipbmp.isEmpty());
        THW_CatalogShop shop;
        shop.setName(QStringLiteral("Large pictures"));
        auto group = std::make_unique<THW_CatalogGroup>();
        group->setName(QStringLiteral("Tannery"));
        for (int i = 0; i < 4; ++i) {
            auto item = std::make_unique<THW_Catalog>();
            item->setName(QStringLiteral("Leather %1").arg(i));
            item->decodeZippedBitmap(zipbmp);
            group->add(std::move(item));
        }
        shop.add(std::move(group));
        const QByteArray bytes = catalogExportBytes(shop, QStringLiteral("3.0.2"));
        EXPECT_LT(bytes.size(), 64 * 1024);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    const TChildTestRun child =
        runTestInChild(QStringLiteral("LeatherPictureMemory.ALargePictureCatalogIsListedAndShownInBoundedMemory"),
                       {{QString::fromLatin1(kShopFileVariable), path}}, 120000);
    ASSERT_TRUE(child.started);
    ASSERT_TRUE(child.finished);
    const QByteArray& output = child.output;
    EXPECT_TRUE(child.normalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << output.toStdString();
    ASSERT_GE(output.indexOf("PEAK "), 0) << output.toStdString();
    const qint64 peakKb = figureAfter(output, "PEAK ");
    ASSERT_GT(peakKb, 0) << output.toStdString();
    RecordProperty("child_peak_kb", std::to_string(peakKb));
#ifndef HW_TEST_UNDER_ASAN
    // (The sanitizer's shadow memory and quarantine count in the peak: there
    // the child's run is checked but not its figure.)
    EXPECT_LT(peakKb, 300 * 1024) << output.toStdString();
#endif
}
