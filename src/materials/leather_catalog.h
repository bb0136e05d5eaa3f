#pragma once
// The leather catalog: shops holding brands (groups) holding leathers (items),
// their JSON records and the per-user store of one file per shop plus an index.
// No widgets: the panel and the editors work on these classes.
#include "model/hw_types.h"
#include "model/json.h"
#include "model/picture_archive.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What shops, brands and leathers share: a name, a GUID (fresh at creation), a
// web address and a memo.
class THW_CatalogRecord {
public:
    const QString& Name() const { return FName; }
    void setName(const QString& v) { FName = v; }
    const TGUID& GUID() const { return FGUID; }
    void setGUID(const TGUID& v) { FGUID = v; }
    const QString& URL() const { return FURL; }
    void setURL(const QString& v) { FURL = v; }
    const QString& Memo() const { return FMemo; }
    void setMemo(const QString& v) { FMemo = v; }

protected:
    THW_CatalogRecord();
    // "Name", "URL" and "Memo"; a missing text, or one that is not a string or
    // number, reads as empty.
    void readTexts(const TJsonValue& o);
    // A new object with "Name", "GUID", "URL" and "Memo", in this order.
    TJsonValue recordHead() const;

    QString FName;
    TGUID FGUID;
    QString FURL;
    QString FMemo;
};

// One leather. Its picture is kept as the stored "zipbmp" text and decoded
// when it is needed; the text is written back unchanged until the picture is
// replaced, so a picture this run cannot (or may not) decode is never lost.
// Thumbnails are decoded at their shown size. Full pictures decoded from the
// stored texts of all leathers share one room of kMaxDecodedLeatherPictureBytes:
// the pictures used longest ago are let go (and decoded again when asked for)
// before a new one would pass it.
class THW_Catalog : public THW_CatalogRecord {
public:
    // Room for the full pictures decoded from stored texts, all leathers together.
    static constexpr qint64 kMaxDecodedLeatherPictureBytes = kMaxPictureBytes;

    THW_Catalog();
    ~THW_Catalog();
    THW_Catalog(const THW_Catalog&) = delete;
    THW_Catalog& operator=(const THW_Catalog&) = delete;

    const QString& Category() const { return FCategory; }
    void setCategory(const QString& v) { FCategory = v; }
    float UnitPrice() const { return FUnitPrice; }
    void setUnitPrice(float v) { FUnitPrice = v; }
    const QString& UnitStr() const { return FUnitStr; }
    void setUnitStr(const QString& v) { FUnitStr = v; }
    float ImageDPI() const { return FImageDPI; }
    // Resolutions below 1 dpi (and non-finite ones) become 300.
    void setImageDPI(float v);

    // Largest side of a picture decoded for the drawing area.
    static constexpr int kMaxShownPictureSide = 4096;

    // True when the item carries a picture that may be decoded; a stored
    // picture is judged from its header (nothing decoded).
    bool hasPicture() const;
    // The picture's own size in pixels, from the stored text's header while
    // it is not decoded; empty without a usable picture.
    QSize pictureSize() const;
    // The picture for a paint that shows it whole at `shown` pixels: decoded
    // from the stored text no larger than that (proportions kept, never above
    // its own size nor kMaxShownPictureSide a side), and decoded again when a
    // larger size is asked for than the one held. An empty `shown` takes what
    // is held, or the picture at the largest side allowed. Held in the room of
    // decoded pictures; a null image when there is no picture.
    QImage shownPicture(const QSize& shown) const;
    // A part of the picture for a paint that shows only that part: the
    // pixels `part` of the whole picture at `scale` (at most 1) of their size.
    // A part held that covers it at that scale or finer serves; otherwise the
    // part, with a margin for a pan, is decoded alone (rows past it not read).
    // `held` gets the pixels of the whole picture the image covers. A picture
    // held whole serves whole; one that cannot be decoded a part at a time is
    // given whole at the largest side allowed. The last kMaxHeldParts parts
    // are kept, in the room of decoded pictures. A null image when there is
    // no picture or the part lies outside it.
    QImage shownPart(const QRect& part, double scale, QRect& held) const;
    static constexpr int kMaxHeldParts = 4;

    // Changes whenever the leather's picture changes.
    quint64 pictureSerial() const { return FSerial; }
    // The picture, or a null image when there is none or it was refused. The
    // copy stays whole while the caller keeps it, even when the leather lets
    // its own go.
    QImage bitmap() const;
    // Why the stored picture was refused (empty when it was not).
    QString pictureError() const;
    // The size a stored picture declares when it was refused as larger than
    // any picture may be (empty otherwise); known once the picture or its
    // thumbnail was asked for.
    QSize oversizePicture() const { return FOversize; }
    // Replaces the picture (a null image removes it); the stored text goes.
    void setBitmap(const QImage& picture);
    // The picture scaled down to the height (never up) for the leather list;
    // made once per picture and height, decoded at that size.
    const QImage& thumbnail(int height) const;
    // The stored or freshly encoded "zipbmp" text; empty without a picture.
    QByteArray zipbmpText() const;

    // Reads a record. Missing or malformed texts read as empty, an unreadable
    // price as 0; a missing or unreadable GUID gives a fresh one.
    void loadJson(const TJsonValue& o);
    TJsonValue ToJson() const;

    // Keeps the text and decodes it only when the picture is asked for.
    void decodeZippedBitmap(const QByteArray& base64Text);
    QByteArray convertBitmapToBase64Zip() const;

private:
    void ensureDecoded() const;
    // The room of decoded pictures: lets go of the pictures of other leathers,
    // used longest ago first, until `bytes` more fit; then counts this one.
    void makeRoomForPicture(qint64 bytes) const;
    void keepDecoded() const;
    void releaseDecoded() const;
    // Reads the stored picture's header once.
    void probe() const;

    QString FCategory;
    float FUnitPrice = 0.0f;
    QString FUnitStr;
    float FImageDPI = 300.0f;
    // Picture: stored text and the picture decoded from it (or set).
    mutable QByteArray FZipBmp;
    mutable QImage FBitmap;
    mutable bool FDecoded = true;
    mutable QString FPictureError;
    mutable QSize FOversize;
    mutable QImage FThumbnail;
    mutable int FThumbnailHeight = -1;
    // The picture decoded at the size a paint shows it.
    mutable QImage FShown;
    // Parts of the picture decoded for paints that show only them, the most
    // recently used first.
    struct TPicturePart {
        QImage Image;
        QRect Part;
        double Scale = 1.0;
    };
    mutable std::vector<TPicturePart> FParts;
    // Set when the stored picture cannot be decoded a part at a time.
    mutable bool FNoParts = false;
    qint64 partBytes() const;
    // Bytes this leather counts in the room of decoded pictures.
    mutable qint64 FCounted = 0;
    mutable bool FProbed = false;
    mutable QSize FFullSize;
    quint64 FSerial = 0;
};
// Bytes taken now by full leather pictures decoded from stored texts.
qint64 decodedLeatherPictureBytes();

// One brand: owns its leathers.
class THW_CatalogGroup : public THW_CatalogRecord {
public:
    THW_CatalogGroup();


    int count() const { return static_cast<int>(FItems.size()); }
    THW_Catalog* item(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    int indexOf(const THW_Catalog* item) const;
    THW_Catalog* add(std::unique_ptr<THW_Catalog> item);
    THW_Catalog* insert(int index, std::unique_ptr<THW_Catalog> item);
    // Removes the item from the list and hands it over; null when not held.
    std::unique_ptr<THW_Catalog> take(const THW_Catalog* item);
    // Moves an item within the list (for moving up and down).
    bool move(int from, int to);

    // A missing or unreadable GUID gives a fresh one; elements of "Items" that
    // are not objects are skipped.
    void loadJson(const TJsonValue& o);
    TJsonValue ToJson() const;

private:
    std::vector<std::unique_ptr<THW_Catalog>> FItems;
};

// One shop: owns its brands.
class THW_CatalogShop : public THW_CatalogRecord {
public:
    THW_CatalogShop();

    int Version() const { return FVersion; }
    void setVersion(int v) { FVersion = v; }
    bool IsModified() const { return FIsModified; }
    void setIsModified(bool v) { FIsModified = v; }

    int count() const { return static_cast<int>(FGroups.size()); }
    THW_CatalogGroup* group(int i) const { return FGroups.at(static_cast<size_t>(i)).get(); }
    int indexOf(const THW_CatalogGroup* group) const;
    THW_CatalogGroup* add(std::unique_ptr<THW_CatalogGroup> group);
    std::unique_ptr<THW_CatalogGroup> take(const THW_CatalogGroup* group);
    bool move(int from, int to);
    // True when one of the groups holds this very item.
    bool holds(const THW_Catalog* item) const;

    // False (the record gives no shop) when "GUID" is missing or unreadable.
    bool loadJson(const TJsonValue& o);
    TJsonValue ToJson() const;
    // "catalog_shop_" + GUID text + ".json".
    QString getFileName() const;

private:
    int FVersion = 0;
    bool FIsModified = false;
    std::vector<std::unique_ptr<THW_CatalogGroup>> FGroups;
};

// The whole catalog: the shops in display order (owned) and a map from item GUID
// to the first item registered under it (owning nothing).
class THW_CatalogDict {
public:
    static constexpr const char* kIndexFileName = "shop_index.txt";
    static constexpr const char* kOldStoreFileName = "catalog_shops.json";
    // Largest shop file read (each holds Base64 pictures).
    static constexpr qint64 kMaxShopFileBytes = 1024LL * 1024 * 1024;

    THW_CatalogDict();
    ~THW_CatalogDict();
    THW_CatalogDict(const THW_CatalogDict&) = delete;
    THW_CatalogDict& operator=(const THW_CatalogDict&) = delete;

    int count() const { return static_cast<int>(FShops.size()); }
    THW_CatalogShop* shop(int i) const { return FShops.at(static_cast<size_t>(i)).get(); }
    int indexOf(const THW_CatalogShop* shop) const;

    // Appends the shop (unless it is already there) and registers its items.
    THW_CatalogShop* addShop(std::unique_ptr<THW_CatalogShop> shop);
    // Registers an item already placed in a group of a listed shop (add and
    // import commands) when its GUID is not registered yet.
    void registerItem(THW_Catalog* item);
    // Removes the item from its group, drops it from the map and frees it.
    void deleteCatalog(THW_Catalog* item);
    // Removes the group from its shop and drops its items from the map; the
    // group is handed back (null when no listed shop holds it).
    std::unique_ptr<THW_CatalogGroup> deleteGroup(THW_CatalogGroup* group);
    // Removes the shop from the list and drops its items from the map.
    std::unique_ptr<THW_CatalogShop> deleteShop(THW_CatalogShop* shop);
    bool moveShop(int from, int to);

    THW_Catalog* findCatalogItem(const TGUID& guid) const;
    THW_CatalogShop* findShopByCatalogItem(const THW_Catalog* item) const;
    THW_CatalogShop* findShopByGUID(const TGUID& guid) const;

    // Reads one shop file; true when it added at least one shop. A file that
    // exists but gives no shop is remembered, so that no save replaces it
    // before its bytes are kept as "<name>.bak".
    bool loadShop(const QString& fileName);
    // Reads the catalogs folder: the index order first, then unlisted shop files.
    bool loadShops(const QString& folder);
    // Writes every modified shop, then the index. A failed shop write does not
    // stop the others; each failure adds a line to `errors`. True when all worked.
    bool saveShops(const QString& folder, const QString& version, QStringList* errors = nullptr);
    // Writes one shop (when it is listed and modified) and the index, as a
    // catalog command does when it ends; null writes the index only.
    bool saveShopNow(const QString& folder, const THW_CatalogShop* shop, const QString& version,
                     QStringList* errors = nullptr);
    // Removes a deleted shop's file; a file that was never read is kept as
    // "<name>.bak" first. False (with the reason) when it cannot be removed.
    bool deleteShopFile(const QString& folder, const THW_CatalogShop* shop, QString* error = nullptr);

    // The shop file's bytes: {"meta":..., "Shops":[record]} with BOM and CR LF.
    static QByteArray shopFileBytes(const THW_CatalogShop& shop, const QString& version);

private:
    void unregisterItem(const THW_Catalog* item);
    // Writes the modified shops (all, or only `only`) and the index.
    bool writeStore(const QString& folder, const QString& version, bool all, const THW_CatalogShop* only,
                    QStringList* errors);
    bool keepUnreadFile(const QString& path, QString* error);

    std::vector<std::unique_ptr<THW_CatalogShop>> FShops;
    QHash<TGUID, THW_Catalog*> FItems;
    // Shop files that existed but gave no shop (full paths).
    QSet<QString> FUnreadFiles;
};

// Parses a catalog file's bytes as JSON, the encoding taken from its
// byte-order mark (UTF-8 without one). Throws TJsonError.
TJsonValue parseCatalogFileText(const QByteArray& bytes);

// Start-up reading: the catalogs folder, and, while that folder has no index
// (no exit has written one yet), the older single file in the per-user folder,
// whose shops are marked modified so that the next exit writes them as shop
// files. True when any shop was read.
bool loadCatalogStore(THW_CatalogDict& dict, const QString& catalogFolder, const QString& appDataFolder);
