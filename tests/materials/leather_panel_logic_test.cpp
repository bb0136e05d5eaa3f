// The leather panel's rules without widgets, and the catalog export file and
// import routine on a catalog in memory.
#include "materials/catalog_exchange.h"
#include "materials/leather_catalog.h"
#include "materials/leather_panel_logic.h"
#include "model/json.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The shop gets one group with one item in it, so callers reach the leather as group(0)->item(0).
// Only the shop's GUID and version come from the caller; tests that need the leather's GUID read
// it back from the built shop. The leather's name is a parameter so that two shops under one GUID
// can be told apart by what they hold.
std::unique_ptr<THW_CatalogShop> makeShop(const QString& name, const TGUID& guid, int version,
                                          const QString& leather = QStringLiteral("Buttero"))
{
    auto shop = std::make_unique<THW_CatalogShop>();
    shop->setName(name);
    shop->setGUID(guid);
    shop->setVersion(version);
    // add takes the new group and hands back a plain pointer, through which the group is filled
    // while the shop owns it.
    auto* g = shop->add(std::make_unique<THW_CatalogGroup>());
    g->setName(QStringLiteral("Brand"));
    auto item = std::make_unique<THW_Catalog>();
    item->setName(leather);
    item->setUnitPrice(12.3f);
    item->setUnitStr(QStringLiteral("dm2"));
    // Unequal sides let the round trip notice a swapped width and height.
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(QColor(120, 60, 30));
    item->setBitmap(picture);
    g->add(std::move(item));
    return shop;
}

// Goes through the bytes of an export file instead of straight from the shop's JSON, so the import
// tests read what a file would give them.
QString exportText(const THW_CatalogShop& shop)
{
    return catalogFileText(catalogExportBytes(shop, QStringLiteral("3.0.2")));
}

} // namespace

TEST(LeatherPanelRules, NamesPricesAndDescriptions)
{
    EXPECT_EQ(catalogNameOrNoName(QStringLiteral("  Tanner ")), QStringLiteral("Tanner"));
    EXPECT_EQ(catalogNameOrNoName(QStringLiteral("   ")), QStringLiteral("No name"));
    EXPECT_EQ(catalogNameOrNoName(QString()), QStringLiteral("No name"));

    // A price above zero wins over the link: the first row has both and shows only "1500 dm2". At
    // zero the link is shown and the unit dropped. A negative price counts as none, and without a
    // link the text is then empty.
    struct Price {
        float price;
        const char* unit;
        const char* url;
        const char* shown;
    };
    for (const Price& c : std::vector<Price>{{1500.0f, "dm2", "https://x.example", "1500 dm2"},
                                             {12.3f, "dm2", "", "12.3 dm2"},
                                             {0.1f, "sqft", "", "0.1 sqft"},
                                             {0.0f, "dm2", "https://x.example/a", "https://x.example/a"},
                                             {-3.0f, "dm2", "", ""}}) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(leatherPriceText(c.price, QString::fromUtf8(c.unit), QString::fromUtf8(c.url)),
                  QString::fromUtf8(c.shown));
    }
    // Shortest text reads back as the very same single value.
    for (float v : {12.3f, 0.1f, 1e-7f, 1e30f, 1234567.9f}) {
        const QString t = shortestFloatText(v);
        // The comparison is exact on purpose. 1234567.9f is held as 1234567.875 with neighbours
        // 0.125 apart, so the digits 1234567.9 are enough to read the same value back, while a
        // text rounded to six digits would not be.
        EXPECT_EQ(t.toFloat(), v) << t.toStdString();
        // QString::toFloat reads numbers by the C locale, where a comma is no decimal sign.
        EXPECT_FALSE(t.contains(QLatin1Char(','))) << t.toStdString();
    }

    const QString own = QStringLiteral("own"), brand = QStringLiteral("brand"), shop = QStringLiteral("shop");
    // The leather's own text comes first, then the brand's, then the shop's; the calls below empty
    // one level after another.
    EXPECT_EQ(leatherDescription(own, brand, shop), own);
    EXPECT_EQ(leatherDescription(QString(), brand, shop), brand);
    EXPECT_EQ(leatherDescription(QString(), QString(), shop), shop);
    EXPECT_EQ(leatherDescription(QString(), QString(), QString()), QString());
}

TEST(LeatherPanelRules, MoveMenuAndReorderArithmetic)
{
    struct Case {
        int row, count;
        bool up, down, edit;
        // List rows run one ahead of brand positions, because row 0 is the placeholder. Row 2 of 4
        // is brand position 1: up exchanges positions 1 and 0 and the selection goes to row 1,
        // down exchanges 1 and 2 and it goes to row 3.
        int upA, upB, downA, downB;  // brand positions exchanged (-1: no move)
    };
    // A list of the placeholder and three leathers (count 4), and of one leather.
    const std::vector<Case> cases = {
        {0, 4, false, false, false, -1, -1, -1, -1},  // the placeholder never moves
        {1, 4, false, true, true, -1, -1, 0, 1},      // the first leather stops at position 1
        {2, 4, true, true, true, 1, 0, 1, 2},
        {3, 4, true, false, true, 2, 1, -1, -1},      // the last cannot go down
        {1, 2, false, false, true, -1, -1, -1, -1},   // a lone leather
        {-1, 4, false, false, false, -1, -1, -1, -1}, // nothing selected
        {4, 4, false, false, false, -1, -1, -1, -1},  // out of the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " of " << c.count);
        // Menu rules and moves are checked from the same row of the table, where up is true
        // exactly when upA is not -1, and down likewise with downA. An enabled menu entry and a
        // move that is carried out therefore have to agree.
        const TLeatherMenuRules r = leatherMenuRules(c.row, c.count);
        EXPECT_EQ(r.moveUp, c.up);
        EXPECT_EQ(r.moveDown, c.down);
        EXPECT_EQ(r.edit, c.edit);
        EXPECT_EQ(r.remove, c.edit);
        TLeatherMove m;
        EXPECT_EQ(leatherMove(c.row, c.count, true, m), c.upA >= 0);
        if (c.upA >= 0) {
            EXPECT_EQ(m.brandA, c.upA);
            EXPECT_EQ(m.brandB, c.upB);
            EXPECT_EQ(m.newListIndex, c.row - 1);
        }
        // A second result object, so values left by the upward move cannot satisfy the checks of
        // the downward one.
        TLeatherMove d;
        EXPECT_EQ(leatherMove(c.row, c.count, false, d), c.downA >= 0);
        if (c.downA >= 0) {
            EXPECT_EQ(d.brandA, c.downA);
            EXPECT_EQ(d.brandB, c.downB);
            EXPECT_EQ(d.newListIndex, c.row + 1);
        }
    }
}

TEST(LeatherPanelRules, PlaceholderAndListMetrics)
{
    const std::unique_ptr<THW_Catalog> p = makePlaceholderLeather();
    EXPECT_EQ(p->Name(), QStringLiteral("-"));
    // A click on the placeholder leaves the selected outlines with a null GUID, which is how a
    // leather is taken away from them.
    EXPECT_TRUE(p->GUID().isNull());
    const QImage& img = p->bitmap();
    ASSERT_EQ(img.size(), QSize(50, 50));
    EXPECT_EQ(img.pixel(10, 25), 0xFF808080u);  // grey away from the diagonals
    EXPECT_EQ(img.pixel(25, 25), 0xFF000000u);  // where the diagonals cross
    // True asks for the placeholder's measures, false for a leather's; the window test finds the
    // same 70 and 96 as the entry heights of rows 0 and 1.
    EXPECT_EQ(leatherListMetrics(true).itemHeight, 70);
    EXPECT_EQ(leatherListMetrics(true).imageHeight, 50);
    EXPECT_EQ(leatherListMetrics(false).itemHeight, 96);
    EXPECT_EQ(leatherListMetrics(false).imageHeight, 60);
    EXPECT_EQ(leatherListMetrics(false).labelHeight, 18);
}

TEST(LeatherPanelRules, ThumbnailIsScaledToItsHeightAndFollowsThePicture)
{
    THW_Catalog item;
    QImage big(1500, 1000, QImage::Format_RGB32);
    big.fill(Qt::red);
    item.setBitmap(big);
    // The height shrinks from 1000 to 60, a factor of 0.06, which turns the width of 1500 into 90.
    EXPECT_EQ(item.thumbnail(60).size(), QSize(90, 60));
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::blue);
    item.setBitmap(small);
    // A new picture gives a new thumbnail; a small one is not blown up.
    EXPECT_EQ(item.thumbnail(60).size(), QSize(40, 30));
    // Both pictures are asked for at height 60, so a thumbnail kept from the red one would give
    // itself away here.
    EXPECT_EQ(item.thumbnail(60).pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST(LeatherPanelRules, CutStaysInsideThePicture)
{
    QImage shown(80, 60, QImage::Format_ARGB32);
    shown.fill(QColor(10, 20, 30));
    struct Case {
        const char* what;
        QRectF sel;
        QSize size;
    };
    // Edges are rounded, not the size. In the first case left 10.4 becomes 10 and right 30.6
    // becomes 31, so the width is 21 although 20.2 alone would round to 20; top 5.6 and bottom
    // 15.6 become 6 and 16. In the last case the parts left of and above the picture are dropped:
    // 50 - 20 = 30 wide and 30 - 10 = 20 high.
    for (const Case& c : std::vector<Case>{
             {"inside, each side rounded", QRectF(10.4, 5.6, 20.2, 10.0), QSize(21, 10)},
             {"the minimum selection on a smaller picture", QRectF(0, 0, 100, 100), QSize(80, 60)},
             {"reaching out at the bottom right", QRectF(50, 40, 100, 100), QSize(30, 20)},
             {"starting left of the picture", QRectF(-20, -10, 50, 30), QSize(30, 20)},
         }) {
        SCOPED_TRACE(c.what);
        const QImage cut = cutLeatherPicture(shown, c.sel);
        ASSERT_EQ(cut.size(), c.size);
        // No transparent margin enters the leather.
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x)
                ASSERT_EQ(qAlpha(cut.pixel(x, y)), 255);
    }
    // A selection that misses the picture and a missing picture both give a null image, so callers
    // can test for it with isNull.
    EXPECT_TRUE(cutLeatherPicture(shown, QRectF(200, 200, 100, 100)).isNull());
    EXPECT_TRUE(cutLeatherPicture(QImage(), QRectF(0, 0, 10, 10)).isNull());
}

TEST(LeatherPanelRules, LinkAddresses)
{
    EXPECT_EQ(linkAddress(QStringLiteral("shop.example/leather")), QStringLiteral("https://shop.example/leather"));
    // An address that already has http keeps it; only a missing scheme is filled in.
    EXPECT_EQ(linkAddress(QStringLiteral("http://shop.example")), QStringLiteral("http://shop.example"));
    EXPECT_EQ(linkAddress(QStringLiteral(" https://a.example ")), QStringLiteral("https://a.example"));
    EXPECT_EQ(linkAddress(QStringLiteral("file:///etc/passwd")), QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(linkAddress(QStringLiteral("  ")), QString());
}

// ---- export file and import ---------------------------------------------------------------

TEST(CatalogExport, FileNameIsOneSafeName)
{
    const TGUID g = QUuid::createUuid();
    auto shop = makeShop(QStringLiteral("Tanner"), g, 0);
    // The GUID is part of the name, so two shops that share a name still get different files.
    EXPECT_EQ(catalogExportFileName(*shop),
              QStringLiteral("hidewright_cad_catalog_") + guidToString(g) + QStringLiteral("_Tanner.ctlg"));
    // Slash, backslash, tab and line break become one underscore apiece. Left as they are, the
    // separators would point into another folder.
    shop->setName(QStringLiteral("A/B\\C\tD\nE"));
    EXPECT_EQ(catalogExportFileName(*shop),
              QStringLiteral("hidewright_cad_catalog_") + guidToString(g) + QStringLiteral("_A_B_C_D_E.ctlg"));
}

TEST(CatalogExport, BytesAndRoundTrip)
{
    auto shop = makeShop(QStringLiteral("Tanner \u00e9"), QUuid::createUuid(), 4);
    const QByteArray bytes = catalogExportBytes(*shop, QStringLiteral("3.0.2"));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"HidewrightCAD_Catalog_Data\",\"version\":"
                                 "\"3.0.2\"},\"shop\":{\"Name\":\"Tanner \\u00E9\""))
        << bytes.left(120).toStdString();
    EXPECT_TRUE(bytes.endsWith("}\r\n"));
    // The export is a single line: its only line feed is the one at the end, so the encoded
    // picture must bring no line breaks of its own.
    EXPECT_EQ(bytes.count('\n'), 1);

    THW_CatalogDict dict;
    const TCatalogImport r = importCatalogShop(dict, catalogFileText(bytes));
    ASSERT_NE(r.added, nullptr);
    EXPECT_EQ(r.outcome, TCatalogImportOutcome::Added);
    EXPECT_EQ(writeJsonString(r.added->ToJson()), writeJsonString(shop->ToJson()));
    // The shop came from an import and not from the catalog's own files, so it has to count as
    // modified until it is saved.
    EXPECT_TRUE(r.added->IsModified());
    const THW_Catalog* item = dict.findCatalogItem(shop->group(0)->item(0)->GUID());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->bitmap().size(), QSize(30, 20));
}

TEST(CatalogImport, VersionRule)
{
    struct Case {
        const char* what;
        int installed;  // -1: none installed
        int incoming;
        TCatalogImportOutcome outcome;
        // Two shops are in the catalog before the import in all the cases, so 3 means that the
        // incoming one was added and 2 that it replaced one or was refused.
        int shopsAfter;
        bool incomingAtEnd;
    };
    // Version 0 marks a user's own shop, which gives way even to another 0. Otherwise the incoming
    // version must be higher than the installed one: 3 over 2 replaces, while 3 over 3 and 2 over
    // 3 leave the catalog alone.
    const std::vector<Case> cases = {
        {"none installed: added at the end", -1, 5, TCatalogImportOutcome::Added, 3, true},
        {"a user's own shop (0) is replaced", 0, 0, TCatalogImportOutcome::Replaced, 2, true},
        {"a user's own shop (0) by a published one", 0, 2, TCatalogImportOutcome::Replaced, 2, true},
        {"the same version: message only", 3, 3, TCatalogImportOutcome::AlreadyInstalled, 2, false},
        {"an older version: message only", 3, 2, TCatalogImportOutcome::AlreadyInstalled, 2, false},
        {"a newer version replaces", 2, 3, TCatalogImportOutcome::Replaced, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        THW_CatalogDict dict;
        const TGUID g = QUuid::createUuid();
        dict.addShop(makeShop(QStringLiteral("Other"), QUuid::createUuid(), 0));
        if (c.installed >= 0)
            dict.addShop(makeShop(QStringLiteral("Installed"), g, c.installed, QStringLiteral("old leather")));
        else
            dict.addShop(makeShop(QStringLiteral("Another"), QUuid::createUuid(), 0));
        const auto incoming = makeShop(QStringLiteral("Incoming"), g, c.incoming, QStringLiteral("new leather"));
        const QString text = exportText(*incoming);
        // The preview has to come before the import. Afterwards the incoming shop would be the
        // installed one, and a replacement of 2 by 3 would then be seen as 3 against 3.
        EXPECT_EQ(previewCatalogImport(dict, text), c.outcome);
        TCatalogImport r = importCatalogShop(dict, text);
        EXPECT_EQ(r.outcome, c.outcome);
        // The name comes from the incoming text even when nothing is installed, because the
        // message about an installed catalog needs it.
        EXPECT_EQ(r.shopName, QStringLiteral("Incoming"));
        EXPECT_EQ(dict.count(), c.shopsAfter);
        EXPECT_EQ(r.changed(), c.incomingAtEnd);
        // The installed shop is last here already; that a replacement moves to the end is seen in
        // the window test, where the first of three shops is replaced.
        EXPECT_EQ(dict.shop(dict.count() - 1)->Name() == QLatin1String("Incoming"), c.incomingAtEnd);
        EXPECT_EQ(bool(r.replaced), c.outcome == TCatalogImportOutcome::Replaced);
        // The incoming leather is found only when its shop was installed.
        const THW_Catalog* item = dict.findCatalogItem(incoming->group(0)->item(0)->GUID());
        EXPECT_EQ(item != nullptr, c.incomingAtEnd);
        if (item) {
            EXPECT_EQ(item->Name(), QStringLiteral("new leather"));
        }
    }
}

TEST(CatalogImport, TextsWithoutAShopChangeNothing)
{
    THW_CatalogDict dict;
    dict.addShop(makeShop(QStringLiteral("Kept"), QUuid::createUuid(), 0));
    // The texts get nearer to a catalog step by step: no object, no JSON, no shop, a shop that is
    // a list, a shop without a GUID, one whose GUID cannot be read, and last a null string.
    const std::vector<QString> texts = {
        QStringLiteral("[1,2,3]"),
        QStringLiteral("just some words"),
        QStringLiteral("{\"meta\":{}}"),
        QStringLiteral("{\"shop\":[]}"),
        QStringLiteral("{\"shop\":{\"Name\":\"No GUID\",\"Items\":[]}}"),
        QStringLiteral("{\"shop\":{\"Name\":\"Bad GUID\",\"GUID\":\"{nope}\",\"Items\":[]}}"),
        QString(),
    };
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(previewCatalogImport(dict, t), TCatalogImportOutcome::NotACatalog);
        const TCatalogImport r = importCatalogShop(dict, t);
        EXPECT_EQ(r.outcome, TCatalogImportOutcome::NotACatalog);
        EXPECT_FALSE(r.changed());
        ASSERT_EQ(dict.count(), 1);
        EXPECT_EQ(dict.shop(0)->Name(), QStringLiteral("Kept"));
    }
}
