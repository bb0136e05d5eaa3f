/*
 * Checks the document container TShapeList: its ordered layers, the shapes it owns, its print
 * pages and the state that a full clear resets. Each test builds its own list, so no state passes
 * between them. Shapes come from a small factory and go in as unique_ptr; the tests then follow
 * them by ID or raw pointer as they are reordered, removed or cleared. Layers are entries separate
 * from the layer number stored in a shape, and several tests depend on the two being able to
 * disagree.
 */
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::unique_ptr<THW_Path> shape(int id, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
    p->setLayerID(layer);
    return p;
}

// Answers one key and returns an empty string for the rest. Any language other than "de" gets the
// English word, and the number after the caption is added by the list, not here.
QString germanTranslator(const QString& key, const QString& lang)
{
    if (key == QLatin1String("lblLayerCaption"))
        return lang == QLatin1String("de") ? QStringLiteral("Ebene") : QStringLiteral("Layer");
    return QString();
}

}  // namespace

TEST(ShapeList, NewDocumentHasOneDefaultLayerAndNoPrintPages)
{
    TShapeList doc;
    ASSERT_EQ(doc.Layers(), std::vector<int>{0});
    EXPECT_EQ(doc.LayerName(0), QStringLiteral("Layer 1"));
    EXPECT_TRUE(doc.layerVisible(0));
    EXPECT_FALSE(doc.IsIndependentLayer(0));
    EXPECT_EQ(doc.printPageCount(), 0);
    EXPECT_TRUE(doc.PrintTarget().empty());
    EXPECT_TRUE(doc.PrintScalePos().empty());
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_TRUE(doc.Memo().isEmpty());
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(doc.NumAlwaysShowStitchSimulator(), 0);
    EXPECT_TRUE(doc.SubGroups().empty());
}

TEST(ShapeList, DefaultLayerNamesComeFromTheTranslatorInTheDocumentsLanguage)
{
    TShapeList doc(germanTranslator, QStringLiteral("de"));
    EXPECT_EQ(doc.LayerName(0), QStringLiteral("Ebene 1"));
    doc.setLangID(QStringLiteral("en"));
    // An id of -1 asks for a new layer. Only layer 0 exists, so the new id is 1 and the caption
    // number, id plus one, is 2.
    const int id = doc.addLayer(-1, QString(), true);
    EXPECT_EQ(doc.LayerName(id), QStringLiteral("Layer 2"));
    // Existing names stay.
    EXPECT_EQ(doc.LayerName(0), QStringLiteral("Ebene 1"));
}

TEST(ShapeList, NewLayerTakesTheNextIdAndIgnoresNameAndVisibility)
{
    TShapeList doc;
    doc.addLayer(5, QStringLiteral("Five"), false);
    // The highest id in use is 5, so the new layer gets 6 and the default name "Layer 7"; the gap
    // from 1 to 4 is not filled.
    const int id = doc.addLayer(-1, QStringLiteral("ignored"), false);
    EXPECT_EQ(id, 6);
    EXPECT_EQ(doc.LayerName(6), QStringLiteral("Layer 7"));
    EXPECT_TRUE(doc.layerVisible(6));
    EXPECT_FALSE(doc.IsIndependentLayer(6));
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 5, 6}));
    // A given id keeps its name and visibility.
    EXPECT_EQ(doc.LayerName(5), QStringLiteral("Five"));
    EXPECT_FALSE(doc.layerVisible(5));
    // An explicit id lower than existing ones is accepted and goes to the end: layer order is the
    // order of adding, not of ids.
    EXPECT_EQ(doc.addLayer(3, QStringLiteral("Three"), false), 3);
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 5, 6, 3}));
    EXPECT_FALSE(doc.layerVisible(3));
}

TEST(ShapeList, LayerPropertiesChangeOnlyExistingLayers)
{
    TShapeList doc;
    doc.setLayerVisible(0, false);
    doc.setIsIndependentLayer(0, true);
    doc.setLayerName(0, QStringLiteral("Lining"));
    EXPECT_FALSE(doc.layerVisible(0));
    EXPECT_TRUE(doc.IsIndependentLayer(0));
    EXPECT_EQ(doc.LayerName(0), QStringLiteral("Lining"));

    // For an id without a layer the setters throw, while the getters answer false or an empty
    // name. The last check makes sure that neither created layer 4 on the way.
    EXPECT_THROW(doc.setLayerVisible(4, true), std::out_of_range);
    EXPECT_THROW(doc.setIsIndependentLayer(4, true), std::out_of_range);
    EXPECT_THROW(doc.setLayerName(4, QStringLiteral("x")), std::out_of_range);
    EXPECT_FALSE(doc.layerVisible(4));
    EXPECT_FALSE(doc.IsIndependentLayer(4));
    EXPECT_TRUE(doc.LayerName(4).isEmpty());
    EXPECT_EQ(doc.Layers(), std::vector<int>{0});
}

TEST(ShapeList, DeletingTheOnlyLayerLeavesItsShapesAlone)
{
    TShapeList doc;
    doc.add(shape(1), 0);
    // Removes just the layer entry. The shape keeps layer number 0, which now refers to no layer.
    doc.deleteLayer(0);
    EXPECT_TRUE(doc.Layers().empty());
    EXPECT_FALSE(doc.layerVisible(0));
    EXPECT_TRUE(doc.LayerName(0).isEmpty());
    EXPECT_FALSE(doc.isLayer(0));
    EXPECT_EQ(doc.Items(0)->LayerID(), 0);
    // A new layer then starts at 0 again.
    EXPECT_EQ(doc.addLayer(-1, QString(), true), 0);
}

TEST(ShapeList, RestoreLayersAddsMissingLayersOnceInShapeOrder)
{
    TShapeList doc(germanTranslator, QStringLiteral("de"));
    doc.add(shape(1), 2);
    doc.add(shape(2), 0);
    doc.add(shape(3), 2);
    doc.add(shape(4), 7);
    // Walks through layer numbers 2, 0, 2, 7: 0 already exists, 2 is added at its first use and
    // skipped at its second, then 7 follows.
    doc.restoreLayers();
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 2, 7}));
    // Not translated.
    EXPECT_EQ(doc.LayerName(2), QStringLiteral("Layer 3"));
    EXPECT_EQ(doc.LayerName(7), QStringLiteral("Layer 8"));
    EXPECT_TRUE(doc.layerVisible(2));
    EXPECT_FALSE(doc.IsIndependentLayer(2));
}

TEST(ShapeList, CopyLayersKeepsTheOtherDocumentsOrder)
{
    TShapeList src;
    src.addLayer(4, QStringLiteral("Four"), false);
    src.addLayer(1, QStringLiteral("One"), true);
    src.setIsIndependentLayer(1, true);
    src.setLayerName(0, QStringLiteral("Zero"));

    TShapeList dst;
    dst.addLayer(9, QStringLiteral("Nine"), true);
    dst.add(shape(1), 9);
    dst.setMemo(QStringLiteral("memo"));
    // Replaces the layers instead of merging them, so layer 9 disappears even though a shape was
    // added on it. The result follows the source's order 0, 4, 1.
    dst.copyLayersFrom(src);
    EXPECT_EQ(dst.Layers(), (std::vector<int>{0, 4, 1}));
    EXPECT_EQ(dst.LayerName(0), QStringLiteral("Zero"));
    EXPECT_EQ(dst.LayerName(4), QStringLiteral("Four"));
    EXPECT_FALSE(dst.layerVisible(4));
    EXPECT_TRUE(dst.IsIndependentLayer(1));
    EXPECT_FALSE(dst.isLayer(9));
    // Shapes and memo stay.
    EXPECT_EQ(dst.Count(), 1);
    EXPECT_EQ(dst.Memo(), QStringLiteral("memo"));
}

TEST(ShapeList, AddSetsTheLayerAndTheListKeepsDrawingOrder)
{
    TShapeList doc;
    EXPECT_EQ(doc.add(shape(1), 3), 0);
    // The shape is built with layer 5, but the layer passed to add wins, so it ends up on 4. The
    // return value is the new index.
    EXPECT_EQ(doc.add(shape(2, 5), 4), 1);
    doc.insert(0, shape(3));
    EXPECT_EQ(doc.Items(1)->LayerID(), 3);
    EXPECT_EQ(doc.Items(2)->LayerID(), 4);
    std::vector<int> ids;
    for (THW_Path* p : doc)
        ids.push_back(p->ID());
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));
    // Moving index 0 to 2 turns 3, 1, 2 into 1, 2, 3; exchanging the first two then gives 2, 1, 3.
    doc.move(0, 2);
    doc.exchange(0, 1);
    ids.clear();
    for (THW_Path* p : doc.shapes())
        ids.push_back(p->ID());
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 3}));
    EXPECT_THROW(doc.Items(3), std::out_of_range);
    EXPECT_THROW(doc.insert(5, shape(9)), std::out_of_range);
    EXPECT_THROW(doc.add(nullptr, 0), std::invalid_argument);
}

TEST(ShapeList, RemovingHandsTheShapeBackToTheCaller)
{
    TShapeList doc;
    doc.add(shape(1), 0);
    doc.add(shape(2), 0);
    // add returns an index, which Items turns into a raw pointer. The list still owns the shape.
    THW_Path* third = doc.Items(doc.add(shape(3), 0));

    // Ownership passes to the returned pointer, which keeps the shape alive, so comparing against
    // third below stays valid. Removing it a second time gives null instead of throwing.
    std::unique_ptr<THW_Path> taken = doc.remove(third);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken.get(), third);
    EXPECT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.indexOf(third), -1);
    EXPECT_EQ(doc.remove(third), nullptr);

    auto first = doc.takeAt(0);
    EXPECT_EQ(first->ID(), 1);
    // Two of the three shapes are out, so index 0 is the last valid one.
    EXPECT_THROW(doc.takeAt(1), std::out_of_range);
    EXPECT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.First()->ID(), 2);

    // Shapes handed back are the caller's: clearing the document leaves them.
    doc.clearAll();
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(taken->ID(), 3);
    EXPECT_EQ(first->ID(), 1);
}

TEST(ShapeList, ClearAllResetsTheWholeDocument)
{
    TShapeList doc;
    doc.addLayer(3, QStringLiteral("Three"), false);
    doc.setLayerName(0, QStringLiteral("Renamed"));
    // Layer 3 remains, so the clear must both drop it and bring back layer 0 under its default
    // name, not "Renamed".
    doc.deleteLayer(0);
    doc.add(shape(1), 3);
    doc.setMemo(QStringLiteral("notes"));
    doc.addPrintPage(TPointF(10.0f, 20.0f), false, 2);
    doc.addPrintPage(TPointF(30.0f, 20.0f), true, 4);
    doc.setIsChanged(true);
    doc.setLastChangeTime(QDateTime::currentDateTime());
    doc.setLastSavedTime(QDateTime::currentDateTime());
    doc.setLastOperatedTime(QDateTime::currentDateTime());
    doc.setNumAlwaysShowStitchSimulator(5);

    doc.clearAll();
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_TRUE(doc.Memo().isEmpty());
    EXPECT_EQ(doc.Layers(), std::vector<int>{0});
    EXPECT_EQ(doc.LayerName(0), QStringLiteral("Layer 1"));
    EXPECT_TRUE(doc.layerVisible(0));
    EXPECT_FALSE(doc.isLayer(3));
    // A cleared document has one default print page, whereas a newly constructed one has none. The
    // assertion stops the test before the lists are indexed at 0.
    ASSERT_EQ(doc.printPageCount(), 1);
    EXPECT_TRUE(doc.PrintOffset()[0].exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_TRUE(doc.PrintTarget()[0]);
    EXPECT_EQ(doc.PrintScalePos()[0], 0);
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_FALSE(doc.LastChangeTime().isValid());
    EXPECT_FALSE(doc.LastSavedTime().isValid());
    EXPECT_FALSE(doc.LastOperatedTime().isValid());
    EXPECT_EQ(doc.NumAlwaysShowStitchSimulator(), 0);
}

TEST(ShapeList, PrintPageListsStayTheSameLength)
{
    TShapeList doc;
    // On a new document this raises the page count from 0 to 1, so the page added next is the
    // second.
    doc.clearPrintPagesInfo();
    doc.addPrintPage(TPointF(200.0f, 0.0f), false, 3);
    ASSERT_EQ(doc.printPageCount(), 2);
    EXPECT_EQ(doc.PrintTarget().size(), 2u);
    EXPECT_EQ(doc.PrintScalePos(), (std::vector<int>{0, 3}));
    // Offset, target flag and scale position share one index per page and must be erased together.
    // What remains at index 0 is the added page, with offset 200 and target false.
    doc.deletePrintPage(0);
    ASSERT_EQ(doc.printPageCount(), 1);
    EXPECT_TRUE(doc.PrintOffset()[0].exactlyEquals(TPointF(200.0f, 0.0f)));
    EXPECT_FALSE(doc.PrintTarget()[0]);
    EXPECT_EQ(doc.PrintScalePos().size(), 1u);
    EXPECT_THROW(doc.deletePrintPage(1), std::out_of_range);
    doc.clearPrintPagesInfo();
    EXPECT_EQ(doc.printPageCount(), 1);
    EXPECT_TRUE(doc.PrintTarget()[0]);
}

TEST(ShapeList, CountsShapesThatAlwaysShowTheirStitches)
{
    TShapeList doc;
    for (int i = 0; i < 5; ++i) {
        auto p = shape(i);
        // Even values of i set the flag: 0, 2 and 4, hence the expected count of 3.
        p->setAlwaysShowStitchSimulator(i % 2 == 0);
        doc.add(std::move(p), 0);
    }
    doc.countNumOfAlwaysShowStitchSimulator();
    EXPECT_EQ(doc.NumAlwaysShowStitchSimulator(), 3);
}
