#pragma once
// The built-in pricking irons, the presets that stitching holes of the files
// under test are matched against (made once, kept for the whole run).
#include "canvas/pricking_iron_presets.h"

#include <QString>

inline const TPrickingIronPresets& builtinIrons()
{
    static const TPrickingIronPresets* presets = [] {
        auto* p = new TPrickingIronPresets;
        p->createDefaultPrickingIrons(false, QStringLiteral("en"));
        return p;
    }();
    return *presets;
}
