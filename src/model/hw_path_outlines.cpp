// Outline builders (being written).
#include "model/hw_path.h"
#include <stdexcept>
void THW_Path::drawLinePath(TPointF, TPointF) { throw std::logic_error("not built yet"); }
void THW_Path::drawBezierPath(TPointF, TPointF, TPointF, TPointF) { throw std::logic_error("not built yet"); }
void THW_Path::drawArcPath(TPointF, TPointF, TPointF, TPointF, float) { throw std::logic_error("not built yet"); }
void THW_Path::drawEllipsePath(TPointF, float, float) { throw std::logic_error("not built yet"); }
void THW_Path::drawDotPath(TPointF, float) { throw std::logic_error("not built yet"); }
void THW_Path::calcLineParam() { throw std::logic_error("not built yet"); }
void THW_Path::cleanPathData() { throw std::logic_error("not built yet"); }
void THW_Path::flattenAndClean(float) { throw std::logic_error("not built yet"); }
bool THW_Path::fillPath() const { throw std::logic_error("not built yet"); }
std::vector<std::unique_ptr<THW_Path>> THW_Path::splitArc() { throw std::logic_error("not built yet"); }
void THW_Path::convertArcToBezier() { throw std::logic_error("not built yet"); }
void THW_Path::reversePath() { throw std::logic_error("not built yet"); }
float THW_Path::arcFlatness(float) { throw std::logic_error("not built yet"); }
