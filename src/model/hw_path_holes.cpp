// Stitching-hole outlines.
#include "model/hw_path.h"

#include <stdexcept>

void THW_Path::createStichPath(TPointF, bool, TPrickingIron*, float, float)
{
    throw std::logic_error("not built yet");
}

void THW_Path::setAsDiamondHole(TPointF, TPrickingIron*, bool, float, float)
{
    throw std::logic_error("not built yet");
}

void THW_Path::setAsFrenchHole(TPointF, TPrickingIron*, bool, float, float)
{
    throw std::logic_error("not built yet");
}

void THW_Path::setAsFlatHole(TPointF, TPrickingIron*, float, float)
{
    throw std::logic_error("not built yet");
}

void THW_Path::setAsRoundHole(TPointF, TPrickingIron*, float, float)
{
    throw std::logic_error("not built yet");
}

void THW_Path::calcStitchInOutPos()
{
    throw std::logic_error("not built yet");
}

void getDefaultHoleSize(const QString&, float&, float&, float&)
{
    throw std::logic_error("not built yet");
}
