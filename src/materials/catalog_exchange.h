#pragma once
// A shop's catalog as an export file (".ctlg") and back: the file's bytes,
// the proposed file name, and the import routine with its version rule. The
// same routine takes the catalogs that the update check downloads.
#include <QByteArray>
#include <QString>

#include <memory>

class THW_CatalogDict;
class THW_CatalogShop;

// Largest catalog file or download accepted (pictures included).
inline constexpr qint64 kMaxCatalogImportBytes = qint64(256) << 20;

// {"meta":{"file_type":"HidewrightCAD_Catalog_Data","version":...},"shop":...}
// with a byte-order mark and a closing CR LF.
QByteArray catalogExportBytes(const THW_CatalogShop& shop, const QString& version);

// "hidewright_cad_catalog_" + GUID + "_" + name + ".ctlg", with "/", "\" and
// control characters of the name replaced by "_" so that it is one file name.
QString catalogExportFileName(const THW_CatalogShop& shop);

enum class TCatalogImportOutcome {
    NotACatalog,      // not JSON, not an object, no "shop" object or no readable GUID
    AlreadyInstalled, // an installed published shop is as new or newer
    Added,            // no installed shop had its GUID
    Replaced,         // the installed shop left the catalog
};

struct TCatalogImport {
    TCatalogImportOutcome outcome = TCatalogImportOutcome::NotACatalog;
    QString shopName;                          // the incoming shop's name
    THW_CatalogShop* added = nullptr;          // now at the end of the shop list
    // The shop that was replaced, out of the catalog but still alive: the
    // panel's lists point at its leathers until they are rebuilt.
    std::unique_ptr<THW_CatalogShop> replaced;
    bool changed() const { return added != nullptr; }
};

// What an import of the text would do, without doing it.
TCatalogImportOutcome previewCatalogImport(const THW_CatalogDict& dict, const QString& text);
// Reads the text's shop and applies the version rule: a shop made by the
// user (version 0) is always replaced, a published one only by a higher
// version. The added shop is marked modified.
TCatalogImport importCatalogShop(THW_CatalogDict& dict, const QString& text);
// The text of a catalog file: the encoding from its byte-order mark.
QString catalogFileText(const QByteArray& bytes);
