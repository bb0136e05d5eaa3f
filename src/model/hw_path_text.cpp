// Text outlines of TEXT shapes.
#include "model/hw_path.h"

#include <stdexcept>

void THW_Path::drawTextPath(const QString&, TPointF, float, float, const QString&, float, float)
{
    throw std::logic_error("not built yet");
}

void THW_Path::drawTextPathOld(const QString&, TPointF, float, float, const QString&)
{
    throw std::logic_error("not built yet");
}
