// A leather catalog file (".ctlg") chosen for import, or a catalog the update
// check downloaded: the same routine reads both.
#include "fuzz_target.h"

#include "catalog_fixture.h"

#include "materials/catalog_exchange.h"
#include "materials/leather_catalog.h"

#include <QByteArray>
#include <QString>

HW_FUZZ_TARGET(catalog_import)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    THW_CatalogDict dict;
    fillInstalledShops(dict);
    const QByteArray before = catalogDictBytes(dict);

    // The panel asks what the import would do, then does it.
    const QString text = catalogFileText(bytes);
    const TCatalogImportOutcome preview = previewCatalogImport(dict, text);
    HW_FUZZ_CHECK(catalogDictBytes(dict) == before);
    TCatalogImport r = importCatalogShop(dict, text);
    HW_FUZZ_CHECK(r.outcome == preview);
    if (!r.changed()) {
        // Nothing imported: the catalog is as it was.
        HW_FUZZ_CHECK(r.outcome == TCatalogImportOutcome::NotACatalog ||
                      r.outcome == TCatalogImportOutcome::AlreadyInstalled);
        HW_FUZZ_CHECK(!r.replaced);
        HW_FUZZ_CHECK(catalogDictBytes(dict) == before);
        return 0;
    }
    HW_FUZZ_CHECK(dict.count() >= 1 && dict.shop(dict.count() - 1) == r.added);
    HW_FUZZ_CHECK(r.added->IsModified());
    HW_FUZZ_CHECK((r.outcome == TCatalogImportOutcome::Replaced) == bool(r.replaced));
    HW_FUZZ_CHECK(dict.count() == installedShopCount() + (r.replaced ? 0 : 1));
    HW_FUZZ_CHECK(dict.findShopByGUID(r.added->GUID()) == r.added);
    checkCatalogShop(*r.added);

    // The imported shop exports, imports into another catalog and exports the same.
    const QByteArray exported = catalogExportBytes(*r.added, QStringLiteral("1.0"));
    THW_CatalogDict other;
    TCatalogImport again = importCatalogShop(other, catalogFileText(exported));
    HW_FUZZ_CHECK(again.outcome == TCatalogImportOutcome::Added);
    HW_FUZZ_CHECK(catalogExportBytes(*again.added, QStringLiteral("1.0")) == exported);
    return 0;
}
