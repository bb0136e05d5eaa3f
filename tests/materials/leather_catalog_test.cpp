/*
 * Exercises the leather catalog from the JSON text of one shop up to a folder of shop files with
 * an index. Small builders make shops, brands, leathers and pictures. The tests then push them
 * through a THW_CatalogDict and compare what comes back, both as objects and as raw bytes on disk.
 * The folder tests work in a temporary directory and usually run load, mark as modified, save and
 * load again, because a save writes only the shops marked as modified. The last tests watch a
 * counter of decoded picture bytes shared by the leathers, so they compare it with a starting
 * value.
 */
#include "materials/leather_catalog.h"

#include "model/picture_archive.h"
#include "model/zip_archive.h"
#include "support/png_declaring.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each pixel a colour that depends on its place, so a shifted, swapped or cropped picture
// does not compare equal. With seed 0, pixel (7, 3) gets red 259 & 255 = 3, green 33 and blue 7 ^
// 3 = 4. Alpha stays 255, so no colour is lost to transparency when formats are converted.
QImage patternImage(int w, int h, int seed = 0)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba((x * 37 + seed) & 255, (y * 11) & 255, (x ^ y ^ seed) & 255, 255));
    return img;
}

// The group takes ownership and the returned pointer is a plain view of the leather, usable as
// long as the group keeps it. The default GUID is made afresh at each call, so two leathers share
// one only when a test passes it in.
THW_Catalog* addLeather(THW_CatalogGroup* g, const QString& name, const TGUID& guid = newGuid())
{
    auto item = std::make_unique<THW_Catalog>();
    item->setName(name);
    item->setGUID(guid);
    return g->add(std::move(item));
}

std::unique_ptr<THW_CatalogShop> makeShop(const QString& name, const TGUID& guid = newGuid())
{
    auto shop = std::make_unique<THW_CatalogShop>();
    shop->setName(name);
    shop->setGUID(guid);
    return shop;
}

// A shop file holding one shop with one brand and one leather.
QByteArray shopFile(const QString& name, const TGUID& guid)
{
    // The GUID passed in goes to the shop record, which lets a caller store the same shop identity
    // under several file names. The shop object itself is dropped on return and just its bytes
    // remain.
    auto shop = makeShop(name, guid);
    auto* g = shop->add(std::make_unique<THW_CatalogGroup>());
    g->setName(name + QStringLiteral(" brand"));
    addLeather(g, name + QStringLiteral(" leather"));
    return THW_CatalogDict::shopFileBytes(*shop, QStringLiteral("3.0.2"));
}

// Builds the name a save gives to a shop's file, braces of the GUID included, so tests can place a
// file where a later save will write, or look for one that a save has made.
QString shopFileName(const TGUID& guid)
{
    return QStringLiteral("catalog_shop_") + guidToString(guid) + QStringLiteral(".json");
}

QStringList shopNames(const THW_CatalogDict& dict)
{
    QStringList out;
    for (int i = 0; i < dict.count(); ++i)
        out << dict.shop(i)->Name();
    return out;
}

// A file that cannot be opened reads as an empty array, so comparing with non-empty bytes also
// fails when the file is missing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the members in the order in which the object holds them, so comparing the list checks the
// order of the keys as well as their presence.
QStringList memberKeys(const TJsonValue& o)
{
    QStringList keys;
    for (const TJsonMember& m : o.members())
        keys << m.key;
    return keys;
}

// A PNG that declares 20000 x 10 pixels: over the side cap.
QByteArray oversizedPictureText()
{
    QImage img(1, 1, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray png;
    {
        // The inner block ends the buffer's life before the bytes of the array are patched below.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    // Width field of IHDR at bytes 16..19, then its CRC at 29..32 (recomputed).
    png[16] = 0;
    png[17] = 0;
    // PNG stores the width with its highest byte first. 20000 is 78 * 256 + 32, so bytes 18 and 19
    // become 78 and 32 while the two above them stay zero.
    png[18] = static_cast<char>(20000 >> 8);
    png[19] = static_cast<char>(20000 & 255);
    // A chunk's CRC covers its type and body but not its length field. The type starts at 12,
    // after the 8-byte signature and the 4-byte length, and 4 + 13 bytes run up to 28, just before
    // the CRC. This has to follow the width change, or the header would be rejected as corrupt and
    // the size check would not be what is tested.
    const quint32 c = pngChunkCrc(png.mid(12, 17));  // the chunk's type and body
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>((c >> (24 - 8 * i)) & 255);
    return toBase64Lines(zipSingleEntry(QStringLiteral("image.bmp"), png));
}

} // namespace

// Checks the written bytes first, then the parsed structure, and last a full trip through a
// folder. The byte checks pin the layout of the file, which a round trip alone would not notice if
// writer and reader changed together.
TEST(LeatherCatalogFile, ShopRoundTripKeepsEverything)
{
    auto shop = makeShop(QString::fromUtf8("Tannery \xE9\x9D\xA9 & Co"));
    shop->setURL(QStringLiteral("https://example.com/shop"));
    shop->setMemo(QStringLiteral("line one\r\nline two\n\"quoted\""));
    shop->setVersion(7);
    auto* g1 = shop->add(std::make_unique<THW_CatalogGroup>());
    g1->setName(QStringLiteral("Buttero"));
    g1->setURL(QStringLiteral("http://a/b"));
    auto* g2 = shop->add(std::make_unique<THW_CatalogGroup>());
    g2->setName(QString::fromUtf8("Caf\xC3\xA9"));
    THW_Catalog* a = addLeather(g1, QStringLiteral("Black 1.2 mm"));
    a->setCategory(QStringLiteral("Leather"));
    a->setUnitPrice(1500.0f);
    a->setUnitStr(QStringLiteral("dm2"));
    a->setMemo(QString::fromUtf8("soft\r\ntemper \xE2\x80\x94 veg"));
    a->setImageDPI(350.0f);
    a->setBitmap(patternImage(40, 30));
    THW_Catalog* b = addLeather(g1, QStringLiteral("Tan"));
    b->setUnitPrice(0.3f);
    addLeather(g2, QStringLiteral("Nude"))->setBitmap(patternImage(3, 5, 9));

    const QByteArray bytes = THW_CatalogDict::shopFileBytes(*shop, QStringLiteral("3.0.2"));
    // Pins the start of the file: a UTF-8 byte order mark, then the meta object ahead of the
    // shops, with Name as the first key of a shop.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"HidewrightCAD_CatalogShops\",\"version\":\"3.0.2\"},"
                                 "\"Shops\":[{\"Name\":\"Tannery \\u9769 & Co\""));
    EXPECT_TRUE(bytes.endsWith("}]}\r\n"));
    EXPECT_EQ(bytes.count('\n'), 1); // one line: picture breaks are escaped
    EXPECT_TRUE(bytes.contains("\"UnitPrice\":\"1500.0\""));
    EXPECT_TRUE(bytes.contains("\"dpi\":\"350.0\""));
    // 0.3 has no exact float form. The stored value, widened to double and written with 15
    // significant digits, gives 0.300000011920929, which is more than enough digits to read the
    // same float back. Whole values still get a decimal part, as 1500.0 shows.
    EXPECT_TRUE(bytes.contains("\"UnitPrice\":\"0.300000011920929\""));
    EXPECT_TRUE(bytes.contains("\"Memo\":\"line one\\r\\nline two\\n\\\"quoted\\\"\""));
    EXPECT_TRUE(bytes.contains("\"URL\":\"http:\\/\\/a\\/b\""));
    EXPECT_TRUE(bytes.contains("\\r\\n")); // inside the Base64 text

    const TJsonValue root = parseJson(bytes);
    const TJsonValue& rec = root.get(QStringLiteral("Shops")).at(0);
    EXPECT_EQ(memberKeys(rec), QStringList({"Name", "GUID", "URL", "Memo", "Version", "Items"}));
    EXPECT_TRUE(rec.get(QStringLiteral("Version")).isNumber());
    const TJsonValue& grp = rec.get(QStringLiteral("Items")).at(0);
    EXPECT_EQ(memberKeys(grp), QStringList({"Name", "GUID", "URL", "Memo", "Items"}));
    EXPECT_EQ(memberKeys(grp.get(QStringLiteral("Items")).at(0)),
              QStringList({"Name", "GUID", "Category", "UnitPrice", "UnitStr", "URL", "Memo", "zipbmp", "dpi"}));
    // The second leather has no picture, so its zipbmp key is left out altogether instead of being
    // written empty. The dpi key is written either way.
    EXPECT_EQ(memberKeys(grp.get(QStringLiteral("Items")).at(1)),
              QStringList({"Name", "GUID", "Category", "UnitPrice", "UnitStr", "URL", "Memo", "dpi"}));
    const QString guidText = rec.get(QStringLiteral("GUID")).text();
    EXPECT_EQ(guidText, guidToString(shop->GUID()));
    EXPECT_TRUE(guidText.startsWith(QLatin1Char('{')) && guidText == guidText.toUpper());

    // Through the folder store and back.
    QTemporaryDir dir;
    THW_CatalogDict out;
    // The dictionary owns the shop from here on and the local pointer is empty, so the later
    // comparisons go through the returned pointer.
    THW_CatalogShop* saved = out.addShop(std::move(shop));
    // Without this mark the save would not write the shop's file, and the load below would have
    // nothing to read.
    saved->setIsModified(true);
    out.addShop(makeShop(QStringLiteral("Empty shop")))->setIsModified(true);
    QStringList errors;
    ASSERT_TRUE(out.saveShops(dir.path(), QStringLiteral("3.0.2"), &errors)) << errors.join('\n').toStdString();
    EXPECT_TRUE(readAll(dir.filePath(out.shop(1)->getFileName())).contains("\"Items\":[]}]}\r\n"));

    THW_CatalogDict in;
    ASSERT_TRUE(in.loadShops(dir.path()));
    ASSERT_EQ(in.count(), 2);
    EXPECT_EQ(in.shop(1)->Name(), QStringLiteral("Empty shop"));
    EXPECT_EQ(in.shop(1)->count(), 0);
    const THW_CatalogShop* s = in.shop(0);
    EXPECT_EQ(s->Name(), saved->Name());
    EXPECT_EQ(s->GUID(), saved->GUID());
    EXPECT_EQ(s->URL(), saved->URL());
    EXPECT_EQ(s->Memo(), saved->Memo());
    EXPECT_EQ(s->Version(), 7);
    EXPECT_FALSE(s->IsModified());
    ASSERT_EQ(s->count(), 2);
    for (int gi = 0; gi < 2; ++gi) {
        const THW_CatalogGroup* og = saved->group(gi);
        const THW_CatalogGroup* ig = s->group(gi);
        EXPECT_EQ(ig->Name(), og->Name());
        EXPECT_EQ(ig->GUID(), og->GUID());
        EXPECT_EQ(ig->URL(), og->URL());
        // The counts must match before the loop below indexes both groups with the same number,
        // hence an assertion that stops the test.
        ASSERT_EQ(ig->count(), og->count());
        for (int i = 0; i < og->count(); ++i) {
            const THW_Catalog* o = og->item(i);
            const THW_Catalog* r = ig->item(i);
            EXPECT_EQ(r->Name(), o->Name());
            EXPECT_EQ(r->GUID(), o->GUID());
            EXPECT_EQ(r->Category(), o->Category());
            EXPECT_EQ(r->UnitPrice(), o->UnitPrice());
            EXPECT_EQ(r->UnitStr(), o->UnitStr());
            EXPECT_EQ(r->URL(), o->URL());
            EXPECT_EQ(r->Memo(), o->Memo());
            EXPECT_EQ(r->ImageDPI(), o->ImageDPI());
            EXPECT_EQ(r->hasPicture(), o->hasPicture());
            if (o->hasPicture()) {
                // The decoded picture may come back in another pixel format, so it is converted to
                // the format of the original before the comparison.
                EXPECT_EQ(r->bitmap().convertToFormat(QImage::Format_ARGB32), o->bitmap());
            }
            // Expects the very object held by the group, which shows that loading also fills the
            // lookup by GUID.
            EXPECT_EQ(in.findCatalogItem(o->GUID()), r);
        }
    }
    const QByteArray index = readAll(dir.filePath(QStringLiteral("shop_index.txt")));
    // The index holds a byte order mark and then one file name per line, ended by CR LF, in the
    // order of the shops in the dictionary.
    EXPECT_EQ(index, "\xEF\xBB\xBF" + saved->getFileName().toUtf8() + "\r\n" + out.shop(1)->getFileName().toUtf8() +
                         "\r\n");
}

// Hands the written picture to separate command line tools, so a mistake shared by the program's
// own zip writer and reader cannot hide. Needs zipinfo, unzip and identify on the path; a tool
// that does not start makes waitForFinished return false and stops the test.
TEST(LeatherCatalogFile, WrittenPictureIsOneDeflatedPngEntryForRealReaders)
{
    THW_Catalog item;
    item.setBitmap(patternImage(123, 45));
    const QByteArray zip = fromBase64Lines(item.ToJson().get(QStringLiteral("zipbmp")).text().toLatin1());
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("picture.zip"));
    ASSERT_TRUE(writeTestFile(zipPath, zip));

    QProcess info;
    info.start(QStringLiteral("zipinfo"), {zipPath});
    ASSERT_TRUE(info.waitForFinished(30000)) << "zipinfo (Debian unzip) must be installed";
    const QString listing = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("number of entries: 1"))) << listing.toStdString();
    const QStringList lines = listing.split(QLatin1Char('\n'));
    // A zipinfo entry line ends with the file name. The blank in front of it makes the whole name
    // match, so an entry called my_image.bmp would not be accepted.
    const auto entry = std::find_if(lines.begin(), lines.end(),
                                    [](const QString& l) { return l.endsWith(QStringLiteral(" image.bmp")); });
    ASSERT_NE(entry, lines.end()) << listing.toStdString();
    // The method column of zipinfo starts with "def" for deflated entries and shows "stor" for
    // those stored without compression.
    EXPECT_TRUE(entry->contains(QStringLiteral(" def"))) << entry->toStdString(); // deflated

    QProcess unzip;
    // With -p, unzip sends just the entry's contents to standard output, without messages, so the
    // output can be saved as the picture file as it is.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipPath, QStringLiteral("image.bmp")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    // The file gets no extension, so identify has to tell the format from the contents. The
    // entry's name ends in .bmp although it holds a PNG.
    const QString pngPath = dir.filePath(QStringLiteral("entry"));
    ASSERT_TRUE(writeTestFile(pngPath, unzip.readAllStandardOutput()));
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), pngPath});
    ASSERT_TRUE(identify.waitForFinished(30000)) << "identify (imagemagick) must be installed";
    EXPECT_EQ(QString::fromUtf8(identify.readAllStandardOutput()).trimmed(), QStringLiteral("PNG 123x45"));
}

// Loading a leather and saving it again must not change its picture text, even when the text
// cannot be decoded, so data this program cannot show is not lost. Each case goes through load,
// write back, replace and remove, in that order, since a replacement discards the stored text.
TEST(LeatherCatalogFile, StoredPictureTextIsWrittenBackUnchangedUntilReplaced)
{
    // One long line without breaks: a valid picture, stored in another layout.
    const QByteArray oneLine =
        toBase64(zipSingleEntry(QStringLiteral("other_name.png"), [] {
            QByteArray png;
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            patternImage(8, 6).save(&b, "PNG");
            return png;
        }()));
    struct Case {
        const char* what;
        QByteArray text;
        bool decodes;
    };
    const Case cases[] = {
        {"valid, other layout", oneLine, true},
        {"over the size cap", oversizedPictureText(), false},
        {"two entries", toBase64Lines(zipEntries({{QStringLiteral("a"), "1"}, {QStringLiteral("b"), "2"}})), false},
        {"not Base64", "@@not base64@@", false},
    };
    for (const Case& c : cases) {
        TJsonValue rec = TJsonValue::object();
        rec.add(QStringLiteral("Name"), "L");
        rec.add(QStringLiteral("zipbmp"), QString::fromLatin1(c.text));
        THW_Catalog item;
        item.loadJson(rec);
        EXPECT_EQ(item.hasPicture(), c.decodes) << c.what;
        // An error text is present exactly when the picture does not decode, so a caller can tell
        // a refused picture from a leather without one.
        EXPECT_EQ(item.pictureError().isEmpty(), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_EQ(item.bitmap().convertToFormat(QImage::Format_ARGB32), patternImage(8, 6)) << c.what;
        }
        EXPECT_EQ(item.ToJson().get(QStringLiteral("zipbmp")).text().toLatin1(), c.text) << c.what;
        item.setBitmap(patternImage(2, 2));
        const QByteArray replaced = item.ToJson().get(QStringLiteral("zipbmp")).text().toLatin1();
        EXPECT_NE(replaced, c.text) << c.what;
        QImage back;
        EXPECT_TRUE(decodePictureArchive(replaced, back)) << c.what;
        // Setting a null image removes the picture, and the key then disappears from the record.
        item.setBitmap(QImage());
        EXPECT_FALSE(item.ToJson().contains(QStringLiteral("zipbmp"))) << c.what;
    }
}

TEST(LeatherCatalogFile, ReadersAreTolerantOfHandMadeRecords)
{
    // Mixes wrong types into each level. Of the five entries in the shop's Items the number, the
    // string and the null are skipped, which leaves two brands. The first brand likewise drops its
    // empty array and keeps three leathers. Version arrives as text and one price as a plain
    // number, the reverse of what the writer produces.
    const TJsonValue shopRec = parseJson(QByteArray(
        "{\"GUID\":\"{0F0E0D0C-0B0A-0908-0706-050403020100}\",\"Version\":\"3\",\"Items\":["
        "  1, \"x\", null,"
        "  {\"Name\":\"Brand\",\"GUID\":\"not a guid\",\"Items\":["
        "     [], {\"Name\":\"A\",\"UnitPrice\":12.5,\"dpi\":0},"
        "     {\"Name\":{\"nested\":1},\"GUID\":\"{0F0E0D0C-0B0A-0908-0706-050403020100}\",\"UnitPrice\":\"abc\",\"dpi\":\"-5\"},"
        "     {\"dpi\":\"72.0\",\"Memo\":[1]}]},"
        "  {\"Items\":{}}]}"));
    THW_CatalogShop shop;
    ASSERT_TRUE(shop.loadJson(shopRec));
    EXPECT_EQ(shop.GUID(), QUuid(QStringLiteral("{0F0E0D0C-0B0A-0908-0706-050403020100}")));
    EXPECT_EQ(shop.Name(), QString()); // missing texts read as empty
    EXPECT_EQ(shop.Version(), 3);
    ASSERT_EQ(shop.count(), 2); // non-objects skipped
    const THW_CatalogGroup* g = shop.group(0);
    EXPECT_EQ(g->Name(), QStringLiteral("Brand"));
    EXPECT_FALSE(g->GUID().isNull()); // fresh GUID for an unreadable one
    ASSERT_EQ(g->count(), 3);
    EXPECT_EQ(g->item(0)->UnitPrice(), 12.5f);
    EXPECT_EQ(g->item(0)->ImageDPI(), 300.0f); // 0 dpi reads as 300
    EXPECT_FALSE(g->item(0)->GUID().isNull());
    // Both leathers came without a GUID, so each must get one of its own; a shared or null value
    // would make them clash in lookups by GUID.
    EXPECT_NE(g->item(0)->GUID(), g->item(2)->GUID());
    EXPECT_EQ(g->item(1)->Name(), QString());
    EXPECT_EQ(g->item(1)->UnitPrice(), 0.0f);
    // A negative resolution falls back to 300 just as zero does, while the valid text "72.0" below
    // is kept.
    EXPECT_EQ(g->item(1)->ImageDPI(), 300.0f);
    EXPECT_EQ(g->item(2)->ImageDPI(), 72.0f);
    EXPECT_EQ(g->item(2)->Memo(), QString());
    EXPECT_EQ(shop.group(1)->count(), 0);

    // A shop is stricter than a brand or a leather: with a missing, unreadable, non-text or null
    // GUID the whole record is refused instead of being given a fresh one.
    for (const char* bad : {"{\"Name\":\"no guid\"}", "{\"GUID\":\"{xyz}\"}", "{\"GUID\":7}",
                            "{\"GUID\":\"{00000000-0000-0000-0000-000000000000}\"}"}) {
        THW_CatalogShop s;
        EXPECT_FALSE(s.loadJson(parseJson(QByteArray(bad)))) << bad;
    }
}

// One bad file must neither stop the others from loading nor disturb their order. Each case puts
// it between B and A in the index, so a loader that gave up there would lose A or move it.
TEST(LeatherCatalogStore, LoadShopsOrderAndUnreadableFiles)
{
    const TGUID ga = newGuid(), gb = newGuid(), gc = newGuid();
    struct Bad {
        const char* what;
        QByteArray bytes; // null: the listed file does not exist
    };
    // The first entry is a null array and stands for a file that is listed but absent, while the
    // second is empty but not null and does get written. The binary case passes its length because
    // its first byte is zero and would otherwise end the string.
    const Bad bads[] = {
        {"missing", QByteArray()},
        {"empty", QByteArray("")},
        {"not JSON", QByteArray("\xEF\xBB\xBF{\"Shops\":[{\"GUID\":")},
        {"array only", QByteArray("[{\"GUID\":\"{01234567-89AB-CDEF-0123-456789ABCDEF}\"}]")},
        {"no Shops", QByteArray("{\"meta\":{},\"shops\":[]}")},
        {"Shops not an array", QByteArray("{\"Shops\":{}}")},
        {"binary", QByteArray("\x00\xFF\xFE\x01", 4)},
    };
    for (const Bad& bad : bads) {
        QTemporaryDir dir;
        const QDir d(dir.path());
        // The index puts B before A whatever their file names' order.
        ASSERT_TRUE(writeTestFile(d.filePath(shopFileName(ga)), shopFile(QStringLiteral("A"), ga)));
        ASSERT_TRUE(writeTestFile(d.filePath(shopFileName(gb)), shopFile(QStringLiteral("B"), gb)));
        ASSERT_TRUE(writeTestFile(d.filePath(shopFileName(gc)), shopFile(QStringLiteral("C"), gc)));
        const QString badName = QStringLiteral("catalog_shop_bad.json");
        if (!bad.bytes.isNull()) {
            ASSERT_TRUE(writeTestFile(d.filePath(badName), bad.bytes));
        }
        // C is not in the index: it comes after the indexed ones.
        ASSERT_TRUE(writeTestFile(d.filePath(QStringLiteral("shop_index.txt")),
                                  "\xEF\xBB\xBF" + shopFileName(gb).toUtf8() + "\r\n" + badName.toUtf8() + "\r\n" +
                                      shopFileName(ga).toUtf8() + "\r\n"));
        THW_CatalogDict dict;
        EXPECT_TRUE(dict.loadShops(dir.path())) << bad.what;
        EXPECT_EQ(shopNames(dict), QStringList({"B", "A", "C"})) << bad.what;
        if (!bad.bytes.isNull()) {
            // Loading leaves a file it cannot read exactly as it was.
            EXPECT_EQ(readAll(d.filePath(badName)), bad.bytes) << bad.what;
        }
    }
}

// Index lines are taken as exact names of files inside the catalog folder. The lines that name
// another letter case or a path give no shop, so the one usable line puts "three" first. The
// remaining files then follow sorted by name, "one" before "two", although "two" was written
// first.
TEST(LeatherCatalogStore, UnlistedFilesFollowInListingOrderAndIndexLinesAreExact)
{
    QTemporaryDir root;
    const QDir top(root.path());
    ASSERT_TRUE(top.mkdir(QStringLiteral("catalogs")));
    const QDir d(top.filePath(QStringLiteral("catalogs")));
    const TGUID g1(QStringLiteral("{10000000-0000-0000-0000-000000000000}"));
    const TGUID g2(QStringLiteral("{20000000-0000-0000-0000-000000000000}"));
    const TGUID g3(QStringLiteral("{30000000-0000-0000-0000-000000000000}"));
    const TGUID outside = newGuid();
    ASSERT_TRUE(writeTestFile(d.filePath(shopFileName(g2)), shopFile(QStringLiteral("two"), g2)));
    ASSERT_TRUE(writeTestFile(d.filePath(shopFileName(g1)), shopFile(QStringLiteral("one"), g1)));
    ASSERT_TRUE(writeTestFile(d.filePath(QStringLiteral("named only in the index.json")),
                              shopFile(QStringLiteral("three"), g3)));
    // A valid shop file one level above the catalog folder. If the "../" line of the index were
    // followed, "outside" would show up among the names.
    ASSERT_TRUE(writeTestFile(top.filePath(shopFileName(outside)), shopFile(QStringLiteral("outside"), outside)));
    // The index names a file in another letter case (no such file here), a
    // parent path, a sub-path, and a file name with blanks; the real
    // lower-case files still load from the listing.
    const QByteArray index = "\xEF\xBB\xBF" + shopFileName(g2).toUpper().toUtf8() + "\r\n../" +
                             shopFileName(outside).toUtf8() + "\r\n..\r\n\r\nsub/x.json\r\n" + d.absolutePath().toUtf8() +
                             "/" + shopFileName(g2).toUtf8() + "\nnamed only in the index.json\r\n";
    // The index also mixes line ends: the line with the absolute path ends in a bare line feed,
    // and the name after it must still be read on its own.
    ASSERT_TRUE(writeTestFile(d.filePath(QStringLiteral("shop_index.txt")), index));
    THW_CatalogDict dict;
    ASSERT_TRUE(dict.loadShops(d.path()));
    EXPECT_EQ(shopNames(dict), QStringList({"three", "one", "two"}));
}

// Files with the same shop GUID give one shop, the one met first in the listing. The copy and the
// shop without a GUID stay out of the dictionary, and a later save must leave their files on disk,
// since they may hold the user's data.
TEST(LeatherCatalogStore, DuplicateShopGuidAndShopWithoutGuid)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const TGUID g = newGuid();
    ASSERT_TRUE(writeTestFile(d.filePath(QStringLiteral("catalog_shop_1.json")), shopFile(QStringLiteral("first"), g)));
    ASSERT_TRUE(writeTestFile(d.filePath(QStringLiteral("catalog_shop_2.json")), shopFile(QStringLiteral("copy"), g)));
    const QByteArray noGuid = "\xEF\xBB\xBF{\"Shops\":[{\"Name\":\"no guid\",\"Items\":[]}]}\r\n";
    const QString noGuidPath = d.filePath(QStringLiteral("catalog_shop_3.json"));
    ASSERT_TRUE(writeTestFile(noGuidPath, noGuid));
    THW_CatalogDict dict;
    ASSERT_TRUE(dict.loadShops(d.path()));
    EXPECT_EQ(shopNames(dict), QStringList({"first"}));
    for (int i = 0; i < dict.count(); ++i)
        dict.shop(i)->setIsModified(true);
    ASSERT_TRUE(dict.saveShops(d.path(), QStringLiteral("3.0.2")));
    EXPECT_EQ(readAll(noGuidPath), noGuid); // left as it is
    EXPECT_TRUE(QFile::exists(d.filePath(QStringLiteral("catalog_shop_2.json"))));
}

// The lookup by GUID returns one leather even when several carry the same GUID. When that one goes
// away, by itself or with its brand or shop, the lookup must move on to the surviving copy and
// must not keep a pointer to a deleted leather.
TEST(LeatherCatalogDict, SharedGuidStaysFindableAfterEveryKindOfDelete)
{
    enum class Op { Leather, Brand, Shop };
    for (const Op op : {Op::Leather, Op::Brand, Op::Shop}) {
        const TGUID shared = newGuid();
        auto firstOwned = makeShop(QStringLiteral("first"));
        auto* g1 = firstOwned->add(std::make_unique<THW_CatalogGroup>());
        THW_Catalog* a = addLeather(g1, QStringLiteral("a"), shared);
        auto secondOwned = makeShop(QStringLiteral("second"));
        auto* g2 = secondOwned->add(std::make_unique<THW_CatalogGroup>());
        addLeather(g2, QStringLiteral("other"));
        THW_Catalog* b = addLeather(g2, QStringLiteral("b"), shared);
        THW_CatalogDict dict;
        auto* first = dict.addShop(std::move(firstOwned));
        auto* second = dict.addShop(std::move(secondOwned));
        // The leather of the shop added first answers for the shared GUID.
        EXPECT_EQ(dict.findCatalogItem(shared), a);
        EXPECT_EQ(dict.findShopByCatalogItem(b), second);

        switch (op) {
        case Op::Leather:
            dict.deleteCatalog(a);
            EXPECT_EQ(g1->count(), 0);
            break;
        case Op::Brand:
            // The delete hands back the detached brand in a smart pointer, held here just by a
            // temporary, so g1 must not be used after this check. The same holds for the shop in
            // the case below.
            EXPECT_EQ(dict.deleteGroup(g1).get(), g1);
            EXPECT_EQ(first->count(), 0);
            break;
        case Op::Shop:
            EXPECT_EQ(dict.deleteShop(first).get(), first);
            EXPECT_EQ(dict.count(), 1);
            break;
        }
        EXPECT_EQ(dict.findCatalogItem(shared), b) << static_cast<int>(op);
        EXPECT_EQ(dict.findShopByCatalogItem(b), second);
        // Deleting the surviving copy empties the entry.
        dict.deleteCatalog(b);
        EXPECT_EQ(dict.findCatalogItem(shared), nullptr);
    }
}

// The opposite case: the copy that goes away is not the one the lookup returns, so deleting it
// must leave the entry alone. A delete that cleared the entry by GUID alone, without comparing the
// object, would fail here.
TEST(LeatherCatalogDict, DeletingTheUnregisteredCopyKeepsTheFirst)
{
    const TGUID shared = newGuid();
    THW_CatalogDict dict;
    for (const char* name : {"first", "second"}) {
        auto shop = makeShop(QString::fromLatin1(name));
        addLeather(shop->add(std::make_unique<THW_CatalogGroup>()), QString::fromLatin1(name), shared);
        dict.addShop(std::move(shop));
    }
    THW_Catalog* a = dict.shop(0)->group(0)->item(0);
    EXPECT_EQ(dict.findCatalogItem(shared), a);
    dict.deleteCatalog(dict.shop(1)->group(0)->item(0));
    EXPECT_EQ(dict.findCatalogItem(shared), a);
    EXPECT_EQ(dict.findShopByGUID(dict.shop(1)->GUID()), dict.shop(1));
    EXPECT_EQ(dict.findShopByGUID(newGuid()), nullptr);
}

// Walks through three starts of the program: the first takes the shops over from the old single
// file, the second reads them from the folder, and the third follows the deletion of every shop.
// The old file stays in place throughout, so the third start must not take it over again.
TEST(LeatherCatalogStore, MigratesTheOldFileOnceOnly)
{
    QTemporaryDir home;
    const QDir app(home.path());
    const QString catalogs = app.filePath(QStringLiteral("catalogs"));
    ASSERT_TRUE(QDir().mkpath(catalogs));
    const TGUID g1 = newGuid(), g2 = newGuid();
    auto one = makeShop(QStringLiteral("Old one"), g1);
    addLeather(one->add(std::make_unique<THW_CatalogGroup>()), QStringLiteral("x"));
    auto two = makeShop(QStringLiteral("Old two"), g2);
    TJsonValue root = TJsonValue::object();
    TJsonValue shops = TJsonValue::array();
    shops.append(one->ToJson());
    shops.append(two->ToJson());
    root.add(QStringLiteral("Shops"), std::move(shops));
    ASSERT_TRUE(writeTestFile(app.filePath(QStringLiteral("catalog_shops.json")), writeJson(root, true) + "\r\n"));

    {
        THW_CatalogDict dict;
        ASSERT_TRUE(loadCatalogStore(dict, catalogs, app.path()));
        EXPECT_EQ(shopNames(dict), QStringList({"Old one", "Old two"}));
        // Shops taken over count as modified, because they have no files of their own yet and the
        // next save has to write them.
        EXPECT_TRUE(dict.shop(0)->IsModified() && dict.shop(1)->IsModified());
        ASSERT_TRUE(dict.saveShops(catalogs, QStringLiteral("3.0.2")));
    }
    EXPECT_TRUE(QFile::exists(QDir(catalogs).filePath(shopFileName(g1))));
    EXPECT_TRUE(QFile::exists(QDir(catalogs).filePath(shopFileName(g2))));
    EXPECT_EQ(readAll(QDir(catalogs).filePath(QStringLiteral("shop_index.txt"))),
              "\xEF\xBB\xBF" + shopFileName(g1).toUtf8() + "\r\n" + shopFileName(g2).toUtf8() + "\r\n");
    {
        THW_CatalogDict dict;
        ASSERT_TRUE(loadCatalogStore(dict, catalogs, app.path()));
        EXPECT_EQ(shopNames(dict), QStringList({"Old one", "Old two"}));
        EXPECT_FALSE(dict.shop(0)->IsModified());
        // The user deletes every shop.
        while (dict.count() > 0) {
            // The file goes first, because this call still needs the shop object, which the next
            // line removes from the dictionary.
            ASSERT_TRUE(dict.deleteShopFile(catalogs, dict.shop(0)));
            dict.deleteShop(dict.shop(0));
        }
        ASSERT_TRUE(dict.saveShops(catalogs, QStringLiteral("3.0.2")));
    }
    // With no shops left the save still writes an index, holding just the byte order mark. The
    // catalogs folder was there before the first start as well, so the index is what shows that
    // the store has been in use.
    EXPECT_EQ(readAll(QDir(catalogs).filePath(QStringLiteral("shop_index.txt"))), QByteArray("\xEF\xBB\xBF"));
    THW_CatalogDict dict;
    EXPECT_FALSE(loadCatalogStore(dict, catalogs, app.path()));
    EXPECT_EQ(dict.count(), 0); // the old shops do not come back
    EXPECT_TRUE(QFile::exists(app.filePath(QStringLiteral("catalog_shops.json"))));
}

// The damaged file has the very name that the migrated shop will be saved under. As nothing in the
// folder can be loaded, the old file is taken over, and the save must put the damaged bytes aside
// under .bak before it writes the new ones.
TEST(LeatherCatalogStore, UnreadFileIsKeptAsBakBeforeItIsReplaced)
{
    QTemporaryDir home;
    const QDir app(home.path());
    const QDir catalogs(app.filePath(QStringLiteral("catalogs")));
    ASSERT_TRUE(QDir().mkpath(catalogs.path()));
    const TGUID g = newGuid();
    const QString shopPath = catalogs.filePath(shopFileName(g));
    const QByteArray damaged("{\"Shops\":[{\"Name\":\"half written");
    ASSERT_TRUE(writeTestFile(shopPath, damaged));
    TJsonValue root = TJsonValue::object();
    TJsonValue shops = TJsonValue::array();
    shops.append(makeShop(QStringLiteral("Migrated"), g)->ToJson());
    root.add(QStringLiteral("Shops"), std::move(shops));
    ASSERT_TRUE(writeTestFile(app.filePath(QStringLiteral("catalog_shops.json")), writeJson(root, true)));

    THW_CatalogDict dict;
    ASSERT_TRUE(loadCatalogStore(dict, catalogs.path(), app.path()));
    ASSERT_EQ(dict.count(), 1);
    ASSERT_TRUE(dict.saveShops(catalogs.path(), QStringLiteral("3.0.2")));
    EXPECT_EQ(readAll(shopPath + QStringLiteral(".bak")), damaged);
    EXPECT_TRUE(readAll(shopPath).contains("\"Name\":\"Migrated\""));
}

// Two shops fail for different reasons and the good one comes last, so its file proves that the
// save goes on after a failure. The save as a whole still returns false, with one message for each
// failed shop.
TEST(LeatherCatalogStore, FailedWritesAreReportedAndDoNotStopTheOthers)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const TGUID blocked = newGuid(), guarded = newGuid(), fine = newGuid();
    // A folder where one shop file goes: that write fails.
    ASSERT_TRUE(d.mkdir(shopFileName(blocked)));
    // An unreadable file whose backup cannot be made (a folder holds the name).
    const QByteArray damaged("not json at all");
    ASSERT_TRUE(writeTestFile(d.filePath(shopFileName(guarded)), damaged));
    // A folder with the backup's name keeps the copy from being made, and without a copy the save
    // must refuse to replace the unreadable file.
    ASSERT_TRUE(d.mkdir(shopFileName(guarded) + QStringLiteral(".bak")));

    THW_CatalogDict dict;
    // The load comes before the save so that the dictionary meets the unreadable file; it returns
    // false as there is no shop to load.
    EXPECT_FALSE(dict.loadShops(d.path()));
    const std::pair<const char*, TGUID> shops[] = {{"blocked", blocked}, {"guarded", guarded}, {"fine", fine}};
    for (const auto& [name, guid] : shops)
        dict.addShop(makeShop(QString::fromLatin1(name), guid))->setIsModified(true);
    QStringList errors;
    EXPECT_FALSE(dict.saveShops(d.path(), QStringLiteral("3.0.2"), &errors));
    EXPECT_EQ(errors.size(), 2) << errors.join('\n').toStdString();
    EXPECT_EQ(readAll(d.filePath(shopFileName(guarded))), damaged); // never overwritten without its backup
    EXPECT_TRUE(readAll(d.filePath(shopFileName(fine))).contains("\"Name\":\"fine\""));
    // The index names the shops whose files failed too, so their place in the order is kept.
    EXPECT_EQ(readAll(d.filePath(QStringLiteral("shop_index.txt"))),
              "\xEF\xBB\xBF" + shopFileName(blocked).toUtf8() + "\r\n" + shopFileName(guarded).toUtf8() + "\r\n" +
                  shopFileName(fine).toUtf8() + "\r\n");
    // Nor removed by a delete.
    QString error;
    EXPECT_FALSE(dict.deleteShopFile(d.path(), dict.shop(1), &error));
    EXPECT_EQ(readAll(d.filePath(shopFileName(guarded))), damaged);
}

TEST(LeatherCatalogStore, UnmodifiedShopsAreNotRewritten)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const TGUID g = newGuid();
    // Written by hand in another layout: a save must leave the bytes alone.
    const QByteArray handMade = "{\"Shops\":[{\"GUID\":\"" + guidToString(g).toLatin1() + "\",\"Name\":\"hand\"}]}";
    ASSERT_TRUE(writeTestFile(d.filePath(shopFileName(g)), handMade));
    THW_CatalogDict dict;
    ASSERT_TRUE(dict.loadShops(d.path()));
    // Gives the save a shop it does have to write, so the unchanged file beside it shows a choice
    // made per shop and not a save that did nothing.
    dict.addShop(makeShop(QStringLiteral("new")))->setIsModified(true);
    ASSERT_TRUE(dict.saveShops(d.path(), QStringLiteral("3.0.2")));
    EXPECT_EQ(readAll(d.filePath(shopFileName(g))), handMade);
    EXPECT_TRUE(QFile::exists(d.filePath(dict.shop(1)->getFileName())));
}

namespace {

// A leather holding the stored text of `picture`, not decoded yet.
std::unique_ptr<THW_Catalog> storedLeather(const QByteArray& zipbmp)
{
    auto item = std::make_unique<THW_Catalog>();
    item->decodeZippedBitmap(zipbmp);
    return item;
}

// Encodes through a temporary leather that is gone on return, so the caller is left with the text
// and no decoded picture that would count later.
QByteArray zipbmpOf(const QImage& picture)
{
    THW_Catalog source;
    source.setBitmap(picture);
    return source.zipbmpText();
}

} // namespace

TEST(LeatherPictureRoom, AThumbnailIsDecodedAtItsSizeAndKeepsNoFullPicture)
{
    // The counter covers the leathers of the whole process, so the checks look at the change from
    // this value and not at the figure itself.
    const qint64 before = decodedLeatherPictureBytes();
    auto item = storedLeather(zipbmpOf(patternImage(300, 200)));
    const QImage& thumb = item->thumbnail(60);
    // The argument is the height and the width follows the proportions: 300 * 60 / 200 = 90. The
    // counter stays where it was, so making a thumbnail leaves no full picture behind.
    EXPECT_EQ(thumb.size(), QSize(90, 60));
    EXPECT_EQ(decodedLeatherPictureBytes(), before);
    // The full picture, once asked for, is counted; the leather's end frees it.
    EXPECT_EQ(item->bitmap().convertToFormat(QImage::Format_ARGB32), patternImage(300, 200));
    // At four bytes a pixel the picture adds 300 * 200 * 4 = 240,000 bytes.
    EXPECT_EQ(decodedLeatherPictureBytes(), before + 300 * 200 * 4);
    item.reset();
    EXPECT_EQ(decodedLeatherPictureBytes(), before);

    // A picture refused from its header gives no thumbnail and tells why.
    auto refused = storedLeather(QByteArray("not an archive"));
    EXPECT_TRUE(refused->thumbnail(60).isNull());
    EXPECT_FALSE(refused->hasPicture());
    EXPECT_FALSE(refused->pictureError().isEmpty());
}

TEST(LeatherPictureRoom, DecodedPicturesOfAllLeathersStayWithinTheRoomAndComeBackWhenAskedFor)
{
    // 6000 x 6000 at four bytes a pixel: 144 MB each, two do not fit.
    QImage picture(6000, 6000, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    // Draws a diagonal in a second colour. The checks below read points on it, so a blank or
    // merely filled picture would not pass.
    for (int x = 0; x < 6000; ++x)
        picture.setPixel(x, x, qRgba(200, 100, 50, 255));
    const QByteArray zipbmp = zipbmpOf(picture);
    const qint64 one = qint64(6000) * 6000 * 4;
    // These two conditions carry the test: one picture must fit the limit and two must not. If the
    // limit is changed, they stop the test here instead of letting it pass without any picture
    // being let go.
    ASSERT_LT(one, THW_Catalog::kMaxDecodedLeatherPictureBytes);
    ASSERT_GT(2 * one, THW_Catalog::kMaxDecodedLeatherPictureBytes);

    // A picture set by the user (no stored text to decode again) is never let go.
    THW_Catalog edited;
    edited.setBitmap(patternImage(40, 30));

    // Taken after the edited picture is set, so whatever that one adds to the counter is already
    // part of the starting value.
    const qint64 before = decodedLeatherPictureBytes();
    auto first = storedLeather(zipbmp);
    auto second = storedLeather(zipbmp);
    // A QImage copy shares its pixels and keeps them alive by itself. When the leather lets its
    // picture go, the counter drops but this copy stays valid, which is why callers should hold a
    // copy and not a reference.
    const QImage held = first->bitmap();
    EXPECT_EQ(decodedLeatherPictureBytes(), before + one);
    EXPECT_EQ(second->bitmap().pixel(1234, 1234), qRgba(200, 100, 50, 255));
    // The first was let go to make room for the second.
    EXPECT_EQ(decodedLeatherPictureBytes(), before + one);
    // A copy a caller keeps stays whole.
    EXPECT_EQ(held.size(), QSize(6000, 6000));
    EXPECT_EQ(held.pixel(77, 77), qRgba(200, 100, 50, 255));
    // Asked for again, the first comes back from its text.
    EXPECT_TRUE(first->hasPicture());
    EXPECT_EQ(first->bitmap().pixel(4321, 4321), qRgba(200, 100, 50, 255));
    // Bringing the first picture back needs room again, so the limit has to hold after a repeated
    // decode as well.
    EXPECT_LE(decodedLeatherPictureBytes(), THW_Catalog::kMaxDecodedLeatherPictureBytes);
    // The edited picture has been through both rounds of making room and must still be complete,
    // since its pixels are the one source its text can be made from.
    EXPECT_EQ(edited.bitmap(), patternImage(40, 30));
    EXPECT_FALSE(edited.zipbmpText().isEmpty());
    first.reset();
    second.reset();
    EXPECT_EQ(decodedLeatherPictureBytes(), before);
}
