/*
 * Converts between the millimetres callers work in and the unit a number box shows. Both readers
 * share one helper and differ only in whether millimetres remembered behind an inch step may
 * replace the converted value. The hint uses the plain reader, so it describes the number shown,
 * not the remembered length.
 */
#include "ui/length_units.h"

#include "ui/number_box.h"
#include "ui/unit_switch.h"
#include "model/number_format.h"

#include <cmath>
#include <cstdlib>

namespace {

double lengthFromNumberBox(const TNumberBox* box, TUnitMode unitMode, bool keepExact)
{
    if (!box)
        return 0.0;
    double v = box->value();
    bool typedOther = false;
    if (box->hasFocus()) {
        double typed = 0;
        if (parseNumber(box->text(), typed)) {
            // Text that differs from the box's value rules out the remembered millimetres below,
            // which belong to the old value.
            typedOther = typed != v;
            v = typed;
        }
    }
    if (unitMode == umIN) {
        // A length typed in millimetres and shown since as the nearest inch
        // step keeps its own value until the box is changed.
        double exact = 0;
        if (keepExact && !typedOther && lengthBehindInchStep(box, exact))
            return exact;
        // A shown 0.5 becomes 12.7 mm.
        v *= kMmPerInch;
    }
    return v;
}

} // namespace

double getLengthFromNumberBox(const TNumberBox* box, TUnitMode unitMode)
{
    return lengthFromNumberBox(box, unitMode, false);
}

double getKeptLengthFromNumberBox(const TNumberBox* box, TUnitMode unitMode)
{
    return lengthFromNumberBox(box, unitMode, true);
}

// The result is in the shown unit, not millimetres: without a box, 25.4 mm gives 1 in inch mode.
double setLengthToNumberBox(double mm, TNumberBox* box, const TLengthFormatSettings& settings)
{
    const bool inches = settings.UnitMode != umMM;
    const double shown = inches ? mm / kMmPerInch : mm;
    if (!box)
        return shown;
    const int digits = inches ? settings.InchDecimalDigits : settings.MmDecimalDigits;
    if (box->decimalDigits() != digits)
        box->setDecimalDigits(digits);
    box->setValue(shown);
    return box->value();
}

void setLengthHint(TNumberBox* box, const TLengthFormatSettings& settings)
{
    if (!box)
        return;
    const double len = getLengthFromNumberBox(box, settings.UnitMode);
    TLengthFormatSettings other = settings;
    other.UnitMode = settings.UnitMode == umMM ? umIN : umMM;
    box->setHint(formatLength(len, settings, true, false) + QStringLiteral(" (")
                 + formatLength(len, other, true, false) + QLatin1Char(')'));
}
