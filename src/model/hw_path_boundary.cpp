// Bounding boxes, snap points and comparisons of shapes.
#include "model/hw_path.h"

#include <stdexcept>

TRectF THW_Path::getBoundary(bool)
{
    throw std::logic_error("not built yet");
}

TRectF THW_Path::getMinMaxRect() const
{
    throw std::logic_error("not built yet");
}

TPointF THW_Path::calcCenter()
{
    throw std::logic_error("not built yet");
}

TPointFArray THW_Path::getControlPoints(bool, bool, bool)
{
    throw std::logic_error("not built yet");
}

void THW_Path::getFirstTwoPoints(TPointF&, TPointF&) const
{
    throw std::logic_error("not built yet");
}

void THW_Path::getLastTwoPoints(TPointF&, TPointF&) const
{
    throw std::logic_error("not built yet");
}

float THW_Path::findNearestBezierT(TPointF, TPointF&) const
{
    throw std::logic_error("not built yet");
}

bool THW_Path::inRange(TPointF, TPointF, bool)
{
    throw std::logic_error("not built yet");
}

bool THW_Path::isInRect(TPointF) const
{
    throw std::logic_error("not built yet");
}

bool THW_Path::isAPointInsideShape(TPointF)
{
    throw std::logic_error("not built yet");
}

bool THW_Path::doesItIntersectWith(THW_Path&)
{
    throw std::logic_error("not built yet");
}

bool THW_Path::isIdentical(THW_Path&)
{
    throw std::logic_error("not built yet");
}

bool THW_Path::calcCrossPointWith(const THW_Path&, float&, float&) const
{
    throw std::logic_error("not built yet");
}

bool THW_Path::calcCrossPointWith(const THW_Path&, TPointF&) const
{
    throw std::logic_error("not built yet");
}

bool THW_Path::getLineParams(float&, float&, float&) const
{
    throw std::logic_error("not built yet");
}
