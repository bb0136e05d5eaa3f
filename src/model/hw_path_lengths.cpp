// Outline segments and lengths (being written).
#include "model/hw_path.h"
#include <stdexcept>
std::vector<TRectF> THW_Path::getIntervals(bool) const { throw std::logic_error("not built yet"); }
bool THW_Path::isOnPath(TPointF, int&, float) const { throw std::logic_error("not built yet"); }
float THW_Path::calcTotalLength() const { throw std::logic_error("not built yet"); }
float THW_Path::calcLengthBetween(int, int, int) const { throw std::logic_error("not built yet"); }
float THW_Path::calcLengthFromAnIndex(int, int) const { throw std::logic_error("not built yet"); }
float THW_Path::calcLengthFromAPoint(TPointF, int) const { throw std::logic_error("not built yet"); }
