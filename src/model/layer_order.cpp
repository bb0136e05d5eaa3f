/*
 * Moves one id inside a copy of the layer order, rebuilds the layer tables in a scratch list in
 * that order, then copies them into the document.
 */
#include "model/layer_order.h"

#include "model/shape_list.h"

#include <vector>

bool moveLayer(TShapeList& doc, int fromIndex, int toIndex)
{
    std::vector<int> order = doc.Layers();
    const int n = static_cast<int>(order.size());
    if (fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex >= n)
        return false;
    const int id = order[static_cast<size_t>(fromIndex)];
    order.erase(order.begin() + fromIndex);
    // The id is already out, so toIndex is its final place: {1,2,3} from 0 to 2 gives {2,3,1}.
    order.insert(order.begin() + toIndex, id);
    // The layer tables in the new order, each layer as it is.
    TShapeList reordered;
    for (int old : std::vector<int>(reordered.Layers()))
        reordered.deleteLayer(old);
    for (int layer : order) {
        reordered.addLayer(layer, doc.LayerName(layer), doc.layerVisible(layer));
        reordered.setIsIndependentLayer(layer, doc.IsIndependentLayer(layer));
    }
    doc.copyLayersFrom(reordered);
    return true;
}
