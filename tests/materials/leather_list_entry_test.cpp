// Leather list entries make their thumbnails as they come into view.
#include "materials/leather_catalog.h"
#include "materials/leather_list_entry.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>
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

} // namespace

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
