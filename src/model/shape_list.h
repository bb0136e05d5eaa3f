#pragma once
// TShapeList: the document. The shapes in drawing order (index 0 is painted
// first), the layer tables, the print pages, the project memo and the change
// stamps. The document owns its shapes: taking one out hands it back to the
// caller; clearAll and the destructor free what is left.
#include "model/hw_types.h"
#include "model/shape_change_log.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class THW_Path;

// Looks a text up by its key in a language ("lblLayerCaption", "en"). The
// translator of the interface is handed to documents this way; without one
// the English text is used.
using TTranslateFunc = std::function<QString(const QString& key, const QString& langId)>;

class TShapeList {
public:
    using const_iterator = std::vector<THW_Path*>::const_iterator;

    // An empty document with its one default layer; the print-page lists stay
    // empty until the owner calls clearPrintPagesInfo.
    explicit TShapeList(TTranslateFunc AMultiLang = {}, const QString& ALangID = QStringLiteral("en"));
    ~TShapeList();
    TShapeList(const TShapeList&) = delete;
    TShapeList& operator=(const TShapeList&) = delete;

    // ---- the shapes (drawing order) -------------------------------------------
    int Count() const { return static_cast<int>(FItems.size()); }
    bool isEmpty() const { return FItems.empty(); }
    // Checked: throws std::out_of_range outside 0 .. Count() - 1.
    THW_Path* Items(int index) const;
    THW_Path* operator[](int index) const { return Items(index); }
    THW_Path* First() const { return Items(0); }
    THW_Path* Last() const { return Items(Count() - 1); }
    // The shapes as a plain list (not owning), for the services that take a
    // list of shapes.
    const std::vector<THW_Path*>& shapes() const { return FItems; }
    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

    // Puts the shape on `layer`, appends it and returns its index. The document
    // takes ownership. A null shape is refused with std::invalid_argument.
    int add(std::unique_ptr<THW_Path> shape, int layer);
    // Appends as it stands (its layer unchanged); returns the index.
    int append(std::unique_ptr<THW_Path> shape);
    // Inserts at `index` (0 .. Count()); throws std::out_of_range otherwise.
    void insert(int index, std::unique_ptr<THW_Path> shape);
    // -1 when the shape is not in this document.
    int indexOf(const THW_Path* shape) const;
    bool contains(const THW_Path* shape) const { return indexOf(shape) >= 0; }
    // Takes the shape out and hands it to the caller (null when not found).
    std::unique_ptr<THW_Path> remove(const THW_Path* shape);
    // Takes the shape at `index` out; throws std::out_of_range outside the list.
    std::unique_ptr<THW_Path> takeAt(int index);
    // Moves the shape at `curIndex` to `newIndex` in the drawing order.
    void move(int curIndex, int newIndex);
    void exchange(int index1, int index2);

    // The shapes changed since the log was last taken, and the stamp of the
    // list (renewed, and the log emptied, when a shape comes, goes or moves).
    TShapeChangeLog& changeLog() { return FChangeLog; }
    const TShapeChangeLog& changeLog() const { return FChangeLog; }

    // ---- layers --------------------------------------------------------------
    // layerId < 0: a new layer (largest id + 1, or 0) named by the translation
    // of "lblLayerCaption", a blank and id + 1, visible. Otherwise the given id,
    // name and visibility. The layer starts dependent. Returns its id.
    int addLayer(int layerId, const QString& name, bool visible);
    void deleteLayer(int layerId);
    // Replaces this document's layers (order, names, visibility, independence).
    void copyLayersFrom(const TShapeList& AShapeList);
    // Adds a visible, dependent layer "Layer <id + 1>" for every layer id used
    // by a shape and missing from the tables, in shape order.
    void restoreLayers();
    bool isLayer(int layerId) const { return FLayerDict.contains(layerId); }

    // False / empty for an id that is not a layer. The setters change existing
    // layers only; for any other id they throw std::out_of_range and change
    // nothing.
    bool layerVisible(int layerId) const { return FLayerVisible.value(layerId, false); }
    void setLayerVisible(int layerId, bool value);
    bool IsIndependentLayer(int layerId) const { return FIsIndependentLayer.value(layerId, false); }
    void setIsIndependentLayer(int layerId, bool value);
    QString LayerName(int layerId) const { return FLayerDict.value(layerId); }
    void setLayerName(int layerId, const QString& value);

    // The default name of a new layer with this id in the document's language.
    QString defaultLayerName(int layerId) const;

    // ---- print pages -----------------------------------------------------------
    // One first page: offset (0, 0), printed, scale position 0.
    void clearPrintPagesInfo();
    // Appends a page (all three lists grow together).
    void addPrintPage(const TPointF& offset, bool printed, int scalePos);
    // Removes the page at `index`; throws std::out_of_range outside the lists.
    void deletePrintPage(int index);
    int printPageCount() const { return static_cast<int>(FPrintOffset.size()); }

    // ---- whole document ----------------------------------------------------------
    // Empties the memo, frees every shape, resets the layers to the default
    // layer and the print pages to the first page, clears the changed flag,
    // the stamps and the stitch-simulation count. Sub-documents stay.
    void clearAll();
    void countNumOfAlwaysShowStitchSimulator();

    // ---- containers and plain properties -------------------------------------------
    const std::vector<int>& Layers() const { return FLayers; }
    const std::vector<std::unique_ptr<TShapeList>>& SubGroups() const { return FSubGroups; }
    std::vector<TPointF>& PrintOffset() { return FPrintOffset; }
    const std::vector<TPointF>& PrintOffset() const { return FPrintOffset; }
    std::vector<bool>& PrintTarget() { return FPrintTarget; }
    const std::vector<bool>& PrintTarget() const { return FPrintTarget; }
    std::vector<int>& PrintScalePos() { return FPrintScalePos; }
    const std::vector<int>& PrintScalePos() const { return FPrintScalePos; }

    bool IsChanged() const { return FIsChanged; }
    void setIsChanged(bool v) { FIsChanged = v; }
    // A null date-time stands for "never" (the stamp 0).
    const QDateTime& LastChangeTime() const { return FLastChangeTime; }
    void setLastChangeTime(const QDateTime& v) { FLastChangeTime = v; }
    const QDateTime& LastSavedTime() const { return FLastSavedTime; }
    void setLastSavedTime(const QDateTime& v) { FLastSavedTime = v; }
    const QDateTime& LastOperatedTime() const { return FLastOperatedTime; }
    void setLastOperatedTime(const QDateTime& v) { FLastOperatedTime = v; }
    const QString& LangID() const { return FLangID; }
    void setLangID(const QString& v) { FLangID = v; }
    int NumAlwaysShowStitchSimulator() const { return FNumAlwaysShowStitchSimulator; }
    void setNumAlwaysShowStitchSimulator(int v) { FNumAlwaysShowStitchSimulator = v; }
    const QString& Memo() const { return FMemo; }
    void setMemo(const QString& v) { FMemo = v; }
    const TTranslateFunc& MultiLang() const { return FMultiLang; }
    void setMultiLang(TTranslateFunc f) { FMultiLang = std::move(f); }

private:
    void freeShapes();
    void listChanged();

    std::vector<THW_Path*> FItems;                   // owned
    QHash<int, QString> FLayerDict;                  // layer name by id
    std::vector<int> FLayers;                        // ids in list order
    QHash<int, bool> FLayerVisible;
    QHash<int, bool> FIsIndependentLayer;
    TTranslateFunc FMultiLang;                       // not owned
    QString FLangID;
    std::vector<std::unique_ptr<TShapeList>> FSubGroups;
    std::vector<int> FPrintScalePos;                 // 0..3 a corner, 4 none
    std::vector<bool> FPrintTarget;
    std::vector<TPointF> FPrintOffset;
    bool FIsChanged = false;
    QDateTime FLastChangeTime;
    QDateTime FLastSavedTime;
    QDateTime FLastOperatedTime;
    int FNumAlwaysShowStitchSimulator = 0;
    QString FMemo;
    TShapeChangeLog FChangeLog;
};
