// The JSON record of a shape.
#include "model/hw_path.h"

#include <stdexcept>

TJsonValue THW_Path::toJson() const
{
    throw std::logic_error("not built yet");
}

void THW_Path::loadJson(const TJsonValue&, TPrickingIron*)
{
    throw std::logic_error("not built yet");
}

TJsonValue pointFToJson(const TPointF&)
{
    throw std::logic_error("not built yet");
}

TPointF jsonToPointF(const TJsonValue&)
{
    throw std::logic_error("not built yet");
}

TAlphaColor jsonToAlphaColor(const TJsonValue&)
{
    throw std::logic_error("not built yet");
}
