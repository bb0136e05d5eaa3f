// The main window's leather catalog: read at creation, written at exit.
#include "app/frm_hidewright.h"

#include "materials/leather_catalog.h"
#include "model/version.h"

#include <QComboBox>
#include <QVariant>

void TfrmHidewright::loadCatalogShops()
{
    if (!FCatalogDict)
        FCatalogDict = std::make_unique<THW_CatalogDict>();
    bool any = false;
    try {
        any = loadCatalogStore(*FCatalogDict, FCatalogPath, FAppDataPath);
    } catch (const std::exception&) {
        // The catalog is never worth a failed start: what was read stays.
        any = FCatalogDict->count() > 0;
    }
    if (!any)
        return;
    auto* shops = findChild<QComboBox*>(QStringLiteral("cmbLeatherShop"));
    if (!shops)
        return;
    shops->clear();
    for (int i = 0; i < FCatalogDict->count(); ++i) {
        THW_CatalogShop* shop = FCatalogDict->shop(i);
        shops->addItem(shop->Name(), QVariant::fromValue(static_cast<void*>(shop)));
    }
    shops->setCurrentIndex(0);
}

bool TfrmHidewright::saveCatalogShops(QString& error)
{
    // Without its folder the catalogs are not kept (reported at start).
    if (!FCatalogDict || !FCatalogFolderUsable)
        return true;
    QStringList errors;
    if (FCatalogDict->saveShops(FCatalogPath, QStringLiteral(HW_VERSION), &errors))
        return true;
    error = errors.join(QLatin1Char('\n'));
    return false;
}
