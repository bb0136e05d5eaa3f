// A shop file of the catalogs folder, as the catalog reads it at start.
#include "fuzz_target.h"

#include "catalog_fixture.h"
#include "scratch_dir.h"

#include "materials/leather_catalog.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>
#include <QDir>

namespace {

QString writeShopFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(fuzzScratchDir("catalog_shop")).filePath(name);
    QFile f(path);
    HW_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    HW_FUZZ_CHECK(f.write(bytes) == bytes.size());
    f.close();
    return path;
}

} // namespace

HW_FUZZ_TARGET(catalog_shop)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = writeShopFile(QStringLiteral("catalog_shop_input.json"), bytes);
    THW_CatalogDict dict;
    fillInstalledShops(dict);
    const QByteArray before = catalogDictBytes(dict);

    const bool added = dict.loadShop(path);
    if (!added) {
        // A file that gives no shop leaves the catalog as it was.
        HW_FUZZ_CHECK(dict.count() == installedShopCount());
        HW_FUZZ_CHECK(catalogDictBytes(dict) == before);
        return 0;
    }
    HW_FUZZ_CHECK(dict.count() > installedShopCount());
    // The installed shops stay first and unchanged; no GUID is listed twice.
    QByteArray installed;
    QSet<QString> guids;
    for (int i = 0; i < dict.count(); ++i) {
        if (i < installedShopCount())
            installed += THW_CatalogDict::shopFileBytes(*dict.shop(i), QStringLiteral("1.0"));
        const QString g = guidToString(dict.shop(i)->GUID());
        HW_FUZZ_CHECK(!guids.contains(g));
        guids.insert(g);
    }
    HW_FUZZ_CHECK(installed == before);

    // Each new shop writes its file, reads back alone and writes the same file again.
    for (int i = installedShopCount(); i < dict.count(); ++i) {
        const THW_CatalogShop& shop = *dict.shop(i);
        checkCatalogShop(shop);
        const QByteArray written = THW_CatalogDict::shopFileBytes(shop, QStringLiteral("1.0"));
        THW_CatalogDict other;
        HW_FUZZ_CHECK(other.loadShop(writeShopFile(QStringLiteral("catalog_shop_again.json"), written)));
        HW_FUZZ_CHECK(other.count() == 1);
        HW_FUZZ_CHECK(THW_CatalogDict::shopFileBytes(*other.shop(0), QStringLiteral("1.0")) == written);
    }
    return 0;
}
