/*
 * Turns a shop into catalog JSON and reads such text back into a dictionary of shops.
 * catalogFileText decodes a file's bytes into text; the preview and the import both parse text
 * with readIncoming and judge it with refusedByVersion, so they agree as long as the dictionary
 * does not change between them. Only importCatalogShop alters the dictionary, and it does so after
 * the refusals have been ruled out.
 */
#include "materials/catalog_exchange.h"

#include "materials/leather_catalog.h"
#include "model/json.h"

#include <QStringConverter>
#include <QStringDecoder>

namespace {

// The incoming shop, or null when the text holds none.
std::unique_ptr<THW_CatalogShop> readIncoming(const QString& text)
{
    TJsonValue root;
    try {
        root = parseJson(text);
    } catch (const TJsonError&) {
        return nullptr;
    }
    if (!root.isObject())
        return nullptr;
    const TJsonValue* shop = root.find(QStringLiteral("shop"));
    if (!shop || !shop->isObject())
        return nullptr;
    // The shop is filled on its own, outside any dictionary, so a load that fails or throws
    // halfway just discards it.
    auto s = std::make_unique<THW_CatalogShop>();
    try {
        if (!s->loadJson(*shop))
            return nullptr;
    } catch (const TJsonError&) {
        return nullptr;
    }
    return s;
}

// An installed version 3 refuses an incoming 2 or 3 and lets 4 through; an installed version 0
// refuses nothing.
bool refusedByVersion(const THW_CatalogShop* installed, const THW_CatalogShop& incoming)
{
    return installed && installed->Version() > 0 && installed->Version() >= incoming.Version();
}

} // namespace

QByteArray catalogExportBytes(const THW_CatalogShop& shop, const QString& version)
{
    TJsonValue root = TJsonValue::object();
    TJsonValue meta = TJsonValue::object();
    meta.add(QStringLiteral("file_type"), TJsonValue("HidewrightCAD_Catalog_Data"));
    meta.add(QStringLiteral("version"), version);
    root.add(QStringLiteral("meta"), std::move(meta));
    root.add(QStringLiteral("shop"), shop.ToJson());
    QByteArray bytes = writeJson(root, true);
    bytes += "\r\n";
    return bytes;
}

QString catalogExportFileName(const THW_CatalogShop& shop)
{
    QString name = shop.Name();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('_');
    return QStringLiteral("hidewright_cad_catalog_") + guidToString(shop.GUID()) + QLatin1Char('_') + name +
           QStringLiteral(".ctlg");
}

TCatalogImportOutcome previewCatalogImport(const THW_CatalogDict& dict, const QString& text)
{
    const std::unique_ptr<THW_CatalogShop> incoming = readIncoming(text);
    if (!incoming)
        return TCatalogImportOutcome::NotACatalog;
    const THW_CatalogShop* installed = dict.findShopByGUID(incoming->GUID());
    if (refusedByVersion(installed, *incoming))
        return TCatalogImportOutcome::AlreadyInstalled;
    return installed ? TCatalogImportOutcome::Replaced : TCatalogImportOutcome::Added;
}

TCatalogImport importCatalogShop(THW_CatalogDict& dict, const QString& text)
{
    TCatalogImport r;
    std::unique_ptr<THW_CatalogShop> incoming = readIncoming(text);
    if (!incoming)
        return r;
    r.shopName = incoming->Name();
    THW_CatalogShop* installed = dict.findShopByGUID(incoming->GUID());
    if (refusedByVersion(installed, *incoming)) {
        r.outcome = TCatalogImportOutcome::AlreadyInstalled;
        return r;
    }
    if (installed) {
        // The old shop leaves before the new one with the same GUID is added. Its ownership passes
        // to the result, so pointers to it stay valid as long as the caller keeps that result.
        r.replaced = dict.deleteShop(installed);
        r.outcome = TCatalogImportOutcome::Replaced;
    } else {
        r.outcome = TCatalogImportOutcome::Added;
    }
    incoming->setIsModified(true);
    r.added = dict.addShop(std::move(incoming));
    return r;
}

QString catalogFileText(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(bytes);
    // Bytes without a byte-order mark are read as UTF-8. A mark still present after decoding is
    // cut off below, so that the parser meets the JSON first.
    QStringDecoder decoder(enc ? *enc : QStringConverter::Utf8);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}
