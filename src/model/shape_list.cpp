/*
 * Holds a document's shapes, layer tables and print pages, and marks each change of the shape
 * list. Shapes come in as unique_ptr, are held as raw pointers and go out as unique_ptr again;
 * while in the list they point to the document's change log. Whatever adds, removes or reorders
 * shapes calls listChanged, which gives the list a new stamp. Layers are tied to shapes by id
 * alone, so editing the tables leaves the shapes as they are.
 */
#include "model/shape_list.h"

#include "model/hw_path.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

TShapeList::TShapeList(TTranslateFunc AMultiLang, const QString& ALangID)
    : FMultiLang(std::move(AMultiLang)), FLangID(ALangID)
{
    addLayer(-1, QString(), true);
    listChanged();
}

TShapeList::~TShapeList()
{
    freeShapes();
}

void TShapeList::freeShapes()
{
    for (THW_Path* p : FItems)
        delete p;
    // Swapping with an empty vector gives the memory back, which clear() would not. The log may
    // still name deleted shapes until listChanged empties it.
    decltype(FItems)().swap(FItems);
    listChanged();
    // The log's room follows the most shapes ever changed at once: an
    // emptied document gives it back.
    std::vector<THW_Path*>().swap(FChangeLog.FShapes);
}

void TShapeList::listChanged()
{
    // One counter serves all documents, so a stamp seen on one list never turns up on another; 0
    // is no list's stamp. Relaxed order is enough, as only uniqueness counts.
    static std::atomic<uint64_t> next{1};
    FChangeLog.FListStamp = next.fetch_add(1, std::memory_order_relaxed);
    FChangeLog.take();
}

// ---- the shapes --------------------------------------------------------------

THW_Path* TShapeList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("shape index out of range");
    return FItems[static_cast<size_t>(index)];
}

int TShapeList::add(std::unique_ptr<THW_Path> shape, int layer)
{
    if (!shape)
        throw std::invalid_argument("no shape to add");
    shape->setLayerID(layer);
    return append(std::move(shape));
}

int TShapeList::append(std::unique_ptr<THW_Path> shape)
{
    if (!shape)
        throw std::invalid_argument("no shape to add");
    shape->setChangeLog(&FChangeLog);
    FItems.push_back(shape.release());
    listChanged();
    return Count() - 1;
}

void TShapeList::insert(int index, std::unique_ptr<THW_Path> shape)
{
    if (!shape)
        throw std::invalid_argument("no shape to insert");
    if (index < 0 || index > Count())
        throw std::out_of_range("insert position out of range");
    // The unique_ptr still owns the shape here: if the vector cannot grow and throws, the shape is
    // freed and the list is unchanged. release() follows once the list holds it.
    FItems.insert(FItems.begin() + index, shape.get());
    shape->setChangeLog(&FChangeLog);
    shape.release();
    listChanged();
}

int TShapeList::indexOf(const THW_Path* shape) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), shape);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

std::unique_ptr<THW_Path> TShapeList::remove(const THW_Path* shape)
{
    const int i = indexOf(shape);
    if (i < 0)
        return nullptr;
    return takeAt(i);
}

std::unique_ptr<THW_Path> TShapeList::takeAt(int index)
{
    THW_Path* p = Items(index);
    FItems.erase(FItems.begin() + index);
    // The log is a member of this document, and the shape may outlive it, so the shape must let go
    // of the log on leaving.
    p->setChangeLog(nullptr);
    listChanged();
    return std::unique_ptr<THW_Path>(p);
}

void TShapeList::move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    THW_Path* p = Items(curIndex);
    if (newIndex < 0 || newIndex >= Count())
        throw std::out_of_range("move position out of range");
    // newIndex is the shape's final place, counted after the erase: moving 0 to 2 in A B C D gives
    // B C D, then B C A D. The largest newIndex is the end of the shortened list.
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, p);
    listChanged();
}

void TShapeList::exchange(int index1, int index2)
{
    // Called for their range checks alone; both run before the swap, so a bad index changes
    // nothing.
    Items(index1);
    Items(index2);
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
    listChanged();
}

// ---- layers ------------------------------------------------------------------

QString TShapeList::defaultLayerName(int layerId) const
{
    QString caption = FMultiLang ? FMultiLang(QStringLiteral("lblLayerCaption"), FLangID) : QString();
    if (caption.isEmpty())
        caption = QStringLiteral("Layer");
    return caption + QLatin1Char(' ') + QString::number(layerId + 1);
}

int TShapeList::addLayer(int layerId, const QString& name, bool visible)
{
    int id = layerId;
    QString layerName = name;
    bool isVisible = visible;
    if (layerId < 0) {
        id = 0;
        // Taken from the largest id, not the count, since deletions leave gaps: with ids 0 and 3
        // the new layer is 4, called "Layer 5" without a translation.
        if (!FLayers.empty())
            id = *std::max_element(FLayers.begin(), FLayers.end()) + 1;
        layerName = defaultLayerName(id);
        isVisible = true;
    }
    FLayers.push_back(id);
    FLayerDict.insert(id, layerName);
    FLayerVisible.insert(id, isVisible);
    FIsIndependentLayer.insert(id, false);
    return id;
}

void TShapeList::deleteLayer(int layerId)
{
    FLayerVisible.remove(layerId);
    FIsIndependentLayer.remove(layerId);
    FLayerDict.remove(layerId);
    const auto it = std::find(FLayers.begin(), FLayers.end(), layerId);
    if (it != FLayers.end())
        FLayers.erase(it);
}

void TShapeList::copyLayersFrom(const TShapeList& AShapeList)
{
    if (&AShapeList == this)
        return;
    FLayers = AShapeList.FLayers;
    FLayerDict = AShapeList.FLayerDict;
    FLayerVisible = AShapeList.FLayerVisible;
    FIsIndependentLayer = AShapeList.FIsIndependentLayer;
}

void TShapeList::restoreLayers()
{
    for (const THW_Path* p : FItems) {
        const int id = p->LayerID();
        // Searches the list this loop extends, so an id used by many shapes is added once.
        if (std::find(FLayers.begin(), FLayers.end(), id) != FLayers.end())
            continue;
        FLayers.push_back(id);
        FLayerVisible.insert(id, true);
        FLayerDict.insert(id, QStringLiteral("Layer ") + QString::number(id + 1));
        FIsIndependentLayer.insert(id, false);
    }
}

void TShapeList::setLayerVisible(int layerId, bool value)
{
    // QHash::insert would add a missing key, leaving an unknown id with a visibility but no name
    // or place in the order.
    if (!FLayerVisible.contains(layerId))
        throw std::out_of_range("no such layer");
    FLayerVisible.insert(layerId, value);
}

void TShapeList::setIsIndependentLayer(int layerId, bool value)
{
    if (!FIsIndependentLayer.contains(layerId))
        throw std::out_of_range("no such layer");
    FIsIndependentLayer.insert(layerId, value);
}

void TShapeList::setLayerName(int layerId, const QString& value)
{
    if (!FLayerDict.contains(layerId))
        throw std::out_of_range("no such layer");
    FLayerDict.insert(layerId, value);
}

// ---- print pages ---------------------------------------------------------------

void TShapeList::clearPrintPagesInfo()
{
    FPrintOffset.clear();
    FPrintTarget.clear();
    FPrintScalePos.clear();
    addPrintPage(TPointF(0.0f, 0.0f), true, 0);
}

void TShapeList::addPrintPage(const TPointF& offset, bool printed, int scalePos)
{
    FPrintOffset.push_back(offset);
    FPrintTarget.push_back(printed);
    FPrintScalePos.push_back(scalePos);
}

void TShapeList::deletePrintPage(int index)
{
    // Checked against the offsets alone: the three lists must stay equally long, also when changed
    // through the references the header hands out.
    if (index < 0 || index >= printPageCount())
        throw std::out_of_range("print page index out of range");
    FPrintOffset.erase(FPrintOffset.begin() + index);
    FPrintTarget.erase(FPrintTarget.begin() + index);
    FPrintScalePos.erase(FPrintScalePos.begin() + index);
}

// ---- whole document ---------------------------------------------------------------

void TShapeList::clearAll()
{
    FMemo.clear();
    freeShapes();
    FLayers.clear();
    FLayerDict.clear();
    FLayerVisible.clear();
    FIsIndependentLayer.clear();
    // Gets id 0 because the tables were emptied first. Translator and language are kept, so the
    // name follows the document's language.
    addLayer(-1, QString(), true);
    clearPrintPagesInfo();
    FIsChanged = false;
    FLastChangeTime = QDateTime();
    FLastSavedTime = QDateTime();
    FLastOperatedTime = QDateTime();
    FNumAlwaysShowStitchSimulator = 0;
}

void TShapeList::countNumOfAlwaysShowStitchSimulator()
{
    // A full recount; adding or removing shapes does not adjust the stored number.
    FNumAlwaysShowStitchSimulator = static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [](const THW_Path* p) { return p->AlwaysShowStitchSimulator(); }));
}
