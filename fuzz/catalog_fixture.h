#pragma once
// What the catalog targets share: the catalog installed before each input, its
// bytes for comparing, and the checks every shop read must pass.
#include "fuzz_target.h"

#include "materials/leather_catalog.h"
#include "model/picture_archive.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <memory>

namespace hwfuzz_detail {

inline void addShop(THW_CatalogDict& dict, const char* guid, const char* name, int version)
{
    auto shop = std::make_unique<THW_CatalogShop>();
    TGUID g;
    HW_FUZZ_CHECK(guidFromString(QLatin1String(guid), g));
    shop->setGUID(g);
    shop->setName(QLatin1String(name));
    shop->setVersion(version);
    auto group = std::make_unique<THW_CatalogGroup>();
    group->setName(QStringLiteral("Brand"));
    auto item = std::make_unique<THW_Catalog>();
    item->setName(QStringLiteral("Veg tan 2mm"));
    item->setUnitPrice(12.5f);
    group->add(std::move(item));
    shop->add(std::move(group));
    dict.addShop(std::move(shop));
}

} // namespace hwfuzz_detail

// Two shops: a published one (version 3) and one the user made (version 0),
// each with a brand and a leather.
inline void fillInstalledShops(THW_CatalogDict& dict)
{
    hwfuzz_detail::addShop(dict, "{11111111-2222-3333-4444-555555555555}", "Published", 3);
    hwfuzz_detail::addShop(dict, "{66666666-7777-8888-9999-AAAAAAAAAAAA}", "Mine", 0);
}

inline int installedShopCount()
{
    return 2;
}

// Every shop's file bytes, in list order.
inline QByteArray catalogDictBytes(const THW_CatalogDict& dict)
{
    QByteArray out;
    for (int i = 0; i < dict.count(); ++i)
        out += THW_CatalogDict::shopFileBytes(*dict.shop(i), QStringLiteral("1.0"));
    return out;
}

// Prices and resolutions are finite; every picture that decodes is within the
// caps (pictures are decoded as the panel's list does).
inline void checkCatalogShop(const THW_CatalogShop& shop)
{
    for (int g = 0; g < shop.count(); ++g) {
        const THW_CatalogGroup* group = shop.group(g);
        for (int i = 0; i < group->count(); ++i) {
            const THW_Catalog* item = group->item(i);
            HW_FUZZ_CHECK(std::isfinite(item->UnitPrice()));
            HW_FUZZ_CHECK(std::isfinite(item->ImageDPI()) && item->ImageDPI() >= 1.0f);
            if (item->hasPicture()) {
                HW_FUZZ_CHECK(isPictureSizeAllowed(item->bitmap().size()));
                HW_FUZZ_CHECK(item->pictureError().isEmpty());
            } else {
                HW_FUZZ_CHECK(item->bitmap().isNull());
            }
        }
    }
}
