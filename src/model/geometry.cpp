// Geometry routines (being written).
#include "model/geometry.h"
#include <stdexcept>

float roundToHundredths(float x) { throw std::logic_error("not built yet"); }
TPointF roundPointTo4Decimals(const TPointF& p) { throw std::logic_error("not built yet"); }
double roundToDecimals(double v, int digits) { throw std::logic_error("not built yet"); }
float calcDistance(const TPointF& p1, const TPointF& p2) { throw std::logic_error("not built yet"); }
bool isSamePoint(const TPointF& p1, const TPointF& p2, float tolerance) { throw std::logic_error("not built yet"); }
QString alphaColorToHex(TAlphaColor color) { throw std::logic_error("not built yet"); }
TPointF calcUnitVector(const TPointF& from, const TPointF& to) { throw std::logic_error("not built yet"); }
TPointF perpendicularOf(const TPointF& v, bool flag) { throw std::logic_error("not built yet"); }
double vectorAngle(const TPointF& v) { throw std::logic_error("not built yet"); }
TPointF rotateUnitVector(const TPointF& v, double degrees) { throw std::logic_error("not built yet"); }
float cosBetweenVectors(const TPointF& va, const TPointF& vb) { throw std::logic_error("not built yet"); }
float angleBetweenVectors(const TPointF& va, const TPointF& vb) { throw std::logic_error("not built yet"); }
float triangleHeight(float a, float b, float c) { throw std::logic_error("not built yet"); }
TPointF rotatePointAround(const TPointF& point, const TPointF& center, double degrees) { throw std::logic_error("not built yet"); }
TPointF rotatePointByMatrix(const TPointF& point, double degrees, const TPointF& center) { throw std::logic_error("not built yet"); }
int getRotationSign(const TPointF& p1, const TPointF& p2, const TPointF& center) { throw std::logic_error("not built yet"); }
float calcAngleAtVertex(const TPointF& vertex, const TPointF& p1, const TPointF& p2, bool reflex, float signHint) { throw std::logic_error("not built yet"); }
float calcArcPointAngle(const TPointF& center, const TPointF& point, const TPointF& radius) { throw std::logic_error("not built yet"); }
bool isPointOnSegment(const TPointF& segStart, const TPointF& segEnd, const TPointF& point, float tolerance) { throw std::logic_error("not built yet"); }
bool calcSegmentCrossPoint(const TPointF& a1, const TPointF& a2, const TPointF& b1, const TPointF& b2, TPointF& pt) { throw std::logic_error("not built yet"); }
bool projectPointOnLine(const TPointF& point, const THW_Path& line, TPointF& normal, float& distance, TPointF& foot) { throw std::logic_error("not built yet"); }
int calcCircleSegmentIntersections(const TPointF& segStart, const TPointF& segEnd, const TPointF& center, float radius,
                                   TPointFArray& points, double eps) { throw std::logic_error("not built yet"); }
TCubicBezier offsetBezier(const TCubicBezier& bezier, float distance) { throw std::logic_error("not built yet"); }
void TLine::setByPoints(const TPointF&, const TPointF&) { throw std::logic_error("not built yet"); }
bool TLine::crossPoint(const TLine&, TPointF&) const { throw std::logic_error("not built yet"); }
TPointF TCubicBezier::pointAt(float) const { throw std::logic_error("not built yet"); }
