// The main window's leather catalog: read at creation, written at exit.
#include "materials/catalog_window.h"

#include "materials/leather_catalog.h"
#include "model/version.h"

#include <QComboBox>
#include <QVariant>

void loadCatalogShops(std::unique_ptr<THW_CatalogDict>& dict, const QString& catalogPath,
                      const QString& appDataPath, QComboBox* shops)
{
    if (!dict)
        dict = std::make_unique<THW_CatalogDict>();
    bool any = false;
    try {
        any = loadCatalogStore(*dict, catalogPath, appDataPath);
    } catch (const std::exception&) {
        // The catalog is never worth a failed start: what was read stays.
        any = dict->count() > 0;
    }
    if (!any)
        return;
    if (!shops)
        return;
    shops->clear();
    for (int i = 0; i < dict->count(); ++i) {
        THW_CatalogShop* shop = dict->shop(i);
        shops->addItem(shop->Name(), QVariant::fromValue(static_cast<void*>(shop)));
    }
    shops->setCurrentIndex(0);
}

bool saveCatalogShops(THW_CatalogDict* dict, bool folderUsable, const QString& catalogPath, QString& error)
{
    // Without its folder the catalogs are not kept (reported at start).
    if (!dict || !folderUsable)
        return true;
    QStringList errors;
    if (dict->saveShops(catalogPath, QStringLiteral(HW_VERSION), &errors))
        return true;
    error = errors.join(QLatin1Char('\n'));
    return false;
}
