// The main window's leather catalog: shops read at creation into the shop
// list, written at exit with their failures reported.
#include "app/frm_hidewright.h"

#include "ui/prompts.h"
#include "materials/frm_catalog_item.h"
#include "materials/leather_catalog.h"
#include "test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Every test here follows one path. Shop files go into a prepared user folder, a window is built
// over them and reads them during construction, then FormDestroy runs and the exit errors and the
// folder are examined. Files must therefore be in place before the window exists, and
// exitSaveErrors is asked only after FormDestroy. The helpers serve both ends: they make the bytes
// and names that are put in, and the same names are used to find what was written.
QByteArray shopBytes(const QString& name, const TGUID& guid)
{
    THW_CatalogShop shop;
    shop.setName(name);
    shop.setGUID(guid);
    // The shop takes over the group and add hands back a plain pointer, so the item can be put in
    // after the group has its owner.
    auto* g = shop.add(std::make_unique<THW_CatalogGroup>());
    auto item = std::make_unique<THW_Catalog>();
    item->setName(name + QStringLiteral(" leather"));
    g->add(std::move(item));
    return THW_CatalogDict::shopFileBytes(shop, QStringLiteral("3.0.2"));
}

// The name depends on the GUID alone, so a test can work out where a shop will be written before
// any window has run.
QString shopFileName(const TGUID& g)
{
    return QStringLiteral("catalog_shop_") + guidToString(g) + QStringLiteral(".json");
}

// A file that cannot be opened gives empty bytes, so a missing file shows up as a failed
// comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CatalogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        ASSERT_TRUE(QDir().mkpath(catalogs()));
    }
    void TearDown() override { TPrompts::clearScript(); }
    QString appDir() const { return QDir(FHome.path()).filePath(QStringLiteral("hidewright_cad")); }
    QString catalogs() const { return QDir(appDir()).filePath(QStringLiteral("catalogs")); }

    // As a member this is built before SetUp runs, so the settings are there before any test
    // creates a window.
    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
};

} // namespace

TEST_F(CatalogWindow, ShopsFillTheShopListAndExitWritesTheIndex)
{
    const TGUID a = newGuid(), b = newGuid();
    ASSERT_TRUE(writeTestFile(QDir(catalogs()).filePath(shopFileName(a)), shopBytes(QStringLiteral("Alpha"), a)));
    ASSERT_TRUE(writeTestFile(QDir(catalogs()).filePath(shopFileName(b)), shopBytes(QStringLiteral("Beta"), b)));
    // Beta comes first in the index although Alpha sorts first by name, so the list order checked
    // below cannot come from sorting the names.
    ASSERT_TRUE(writeTestFile(QDir(catalogs()).filePath(QStringLiteral("shop_index.txt")),
                              shopFileName(b).toUtf8() + "\r\n" + shopFileName(a).toUtf8() + "\r\n"));
    // Declared outside the block because the window is gone when the errors are checked.
    QStringList errors;
    {
        TfrmHidewright w;
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("cmbLeatherShop"));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Beta"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Alpha"));
        EXPECT_EQ(combo->currentIndex(), 0);
        ASSERT_NE(w.catalogDict(), nullptr);
        // Each row carries the address of its shop, so row 1 must point at the very object the
        // dictionary holds at 1, not at a copy.
        EXPECT_EQ(combo->itemData(1).value<void*>(), static_cast<void*>(w.catalogDict()->shop(1)));
        // The leather item editor is made once with the other dialogs.
        w.createDialogs();
        TfrmCatalogItem* editor = w.catalogItemDialog();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->objectName(), QStringLiteral("frmCatalogItem"));
        EXPECT_EQ(editor->parent(), &w);
        // A second call must keep the editor already made; a new one would leave earlier pointers
        // to it stale.
        w.createDialogs();
        EXPECT_EQ(w.catalogItemDialog(), editor);
        w.FormDestroy();
        errors = w.exitSaveErrors();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The index was put in without a byte order mark; the one written at exit starts with the
    // UTF-8 mark and keeps the order and the CRLF line ends.
    EXPECT_EQ(readAll(QDir(catalogs()).filePath(QStringLiteral("shop_index.txt"))),
              "\xEF\xBB\xBF" + shopFileName(b).toUtf8() + "\r\n" + shopFileName(a).toUtf8() + "\r\n");
}

TEST_F(CatalogWindow, OldStoreIsMigratedAtStartAndWrittenAsShopFilesAtExit)
{
    const TGUID a = newGuid();
    const QByteArray old = shopBytes(QStringLiteral("From the old file"), a);
    // This file lies in the application folder, one level above the catalogs folder, and no index
    // or shop file exists yet.
    ASSERT_TRUE(writeTestFile(QDir(appDir()).filePath(QStringLiteral("catalog_shops.json")), old));
    {
        TfrmHidewright w;
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("cmbLeatherShop"));
        ASSERT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("From the old file"));
        w.FormDestroy();
        EXPECT_TRUE(w.exitSaveErrors().isEmpty()) << w.exitSaveErrors().join('\n').toStdString();
    }
    EXPECT_TRUE(readAll(QDir(catalogs()).filePath(shopFileName(a))).contains("\"From the old file\""));
}

TEST_F(CatalogWindow, AFailedCatalogSaveIsReportedAtExit)
{
    {
        TfrmHidewright w;
        // The folder is made only after construction, so the start sees an empty catalog and the
        // save at exit is the step that fails.
        EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("cmbLeatherShop"))->count(), 0);
        // A folder in the place of the index: it cannot be replaced.
        ASSERT_TRUE(QDir().mkpath(QDir(catalogs()).filePath(QStringLiteral("shop_index.txt"))));
        w.FormDestroy();
        const QStringList errors = w.exitSaveErrors();
        ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("catalogs: "))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("shop_index.txt"))) << errors[0].toStdString();
    }
}
