#pragma once
// The rules of the leather panel that need no widgets: names of new records,
// the price label, the description fallback, which list entries may move,
// where a move takes a leather, the placeholder leather, list thumbnails and
// cutting a leather picture out of the editor's picture.
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class THW_Catalog;
class THW_CatalogGroup;
class THW_CatalogShop;

// Heights of a list entry, its name label and its picture (the placeholder's
// entry is smaller).
struct TLeatherListMetrics {
    int itemHeight;
    int labelHeight;
    int imageHeight;
};
TLeatherListMetrics leatherListMetrics(bool placeholder);

// The trimmed name typed for a new shop, brand or leather; "No name" when it
// is empty.
QString catalogNameOrNoName(const QString& typed);

// The shortest text that reads back as the same single-precision value, with
// a point as decimal separator ("12.3", "1500").
QString shortestFloatText(float v);

// The price label: with a price above 0 the price and its unit ("1500 dm2"),
// otherwise the leather's web address.
QString leatherPriceText(float unitPrice, const QString& unit, const QString& url);

// The description shown for a leather: its memo, else its brand's, else its shop's.
QString leatherDescription(const QString& leatherMemo, const QString& brandMemo, const QString& shopMemo);

// What the list's pop-up menu allows for the selected list index (0 is the
// placeholder) in a list of `count` entries, placeholder included.
struct TLeatherMenuRules {
    bool moveUp = false;
    bool moveDown = false;
    bool edit = false;
    bool remove = false;
};
TLeatherMenuRules leatherMenuRules(int listIndex, int count);

// A move of the leather at list index `listIndex`: the brand positions to
// exchange and the list index it lands on. False when it may not move.
struct TLeatherMove {
    int brandA = -1;
    int brandB = -1;
    int newListIndex = -1;
};
bool leatherMove(int listIndex, int count, bool up, TLeatherMove& move);

// The placeholder leather "-": empty GUID, a 50 x 50 grey picture crossed by
// both diagonals in black.
std::unique_ptr<THW_Catalog> makePlaceholderLeather();

// The selection of the editor cut out of its picture: each side rounded to
// the nearest pixel, then kept inside the picture, so no transparent margin
// enters the leather. Null when nothing of the picture is selected.
QImage cutLeatherPicture(const QImage& shown, const QRectF& selection);

// The address a link label opens: as typed, with "https://" in front when it
// names no scheme ("shop.example/x" opens "https://shop.example/x"). Empty
// for an empty or blank address.
QString linkAddress(const QString& typed);
