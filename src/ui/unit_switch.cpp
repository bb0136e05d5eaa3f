/*
 * Converts number boxes between millimetres and inches in place and keeps, per box, the settings
 * before and after its last switch. convertNumberBoxUnits computes new settings from the value
 * rules and step tables, lets the memo override those still untouched, writes them to the box and
 * reads them back into the memo. lengthBehindInchStep uses the same memo to recover the length an
 * inch step was rounded from. The shown unit sits on the box as a dynamic property.
 */
#include "ui/unit_switch.h"

#include "ui/named_controls.h"
#include "ui/number_box.h"

#include <QHash>
#include <QObject>
#include <QWidget>
#include <array>
#include <cmath>

namespace {

// A count rather than a flag, so a nested guard does not end the outer conversion.
int gConversionsRunning = 0;

const char* const kUnitProperty = "hwLengthUnit";

// What the last switch of a box did: the settings before and after.
struct TUnitMemo {
    TUnitMode fromUnit = umMM;
    TUnitMode toUnit = umMM;
    std::array<double, 5> before{}; // value, min, max, horz, vert
    std::array<double, 5> after{};
};

// Keyed by address; the entry goes when the box is destroyed, so a later box at the same address
// does not inherit it.
QHash<const TNumberBox*, TUnitMemo>& memos()
{
    static QHash<const TNumberBox*, TUnitMemo> m;
    return m;
}

std::array<double, 5> settingsOf(const TNumberBox* b)
{
    return {b->value(), b->min(), b->max(), b->horzIncrement(), b->vertIncrement()};
}

} // namespace

// Bounds sit just above the round millimetre steps to absorb float error: 0.1f is slightly more
// than 0.1 yet gives 1/64. Zero and negative inputs convert in proportion.
float mmToInchStep(float x)
{
    const double v = x;
    if (v < 0.05) return static_cast<float>(v / 25.4);
    if (v < 0.11) return 1.0f / 64;
    if (v < 0.51) return 1.0f / 32;
    if (v < 1.1) return 1.0f / 16;
    if (v < 3.126) return 1.0f / 8;
    if (v < 4.1) return 5.0f / 32;
    if (v < 5.1) return 3.0f / 16;
    if (v < 7.6) return 1.0f / 4;
    if (v < 10.1) return 3.0f / 8;
    if (v < 15.1) return 1.0f / 2;
    if (v < 30.1) return 1.0f;
    if (v < 60.1) return 2.0f;
    if (v < 120.1) return 4.0f;
    return static_cast<float>(v / 25.4);
}

// Inch steps are exact binary fractions, so most bounds are the steps themselves: 3/8 gives 10,
// while 5/32 falls under 11/64 and gives 4.
float inchToMmStep(float x)
{
    const double v = x;
    if (v < 1.0 / 64) return static_cast<float>(v * 25.4);
    if (v <= 1.0 / 64) return 0.1f;
    if (v <= 1.0 / 32) return 0.5f;
    if (v <= 1.0 / 16) return 1.0f;
    if (v <= 1.0 / 8) return 3.0f;
    if (v <= 11.0 / 64) return 4.0f;
    if (v <= 3.0 / 16) return 5.0f;
    if (v <= 1.0 / 4) return 7.5f;
    if (v <= 3.0 / 8) return 10.0f;
    if (v <= 1.0 / 2) return 15.0f;
    if (v <= 1.0) return 25.0f;
    if (v <= 2.0) return 50.0f;
    if (v <= 4.0) return 100.0f;
    return static_cast<float>(v * 25.4);
}

// Rounds to the nearest multiple of the step: 7 mm is 0.2756 in, or 8.82 steps of 1/32, which
// gives 9/32.
double mmValueToInchStep(double mm)
{
    double step;
    if (mm < 5) step = 1.0 / 64;
    else if (mm < 20) step = 1.0 / 32;
    else if (mm < 50) step = 1.0 / 16;
    else if (mm < 100) step = 1.0 / 8;
    else step = 1.0 / 4;
    return std::nearbyint(mm / 25.4 / step) * step;
}

double inchValueToMmStep(double inches)
{
    const double c = inches * 25.4;
    int k;
    if (c < 0.0001) k = -6;
    else if (c < 0.001) k = -5;
    else if (c < 0.01) k = -4;
    else if (c < 0.1) k = -3;
    else if (c < 1) k = -2;
    else if (c < 10) k = -1;
    else if (c < 100) k = 0;
    else if (c < 1000) k = 1;
    else if (c < 10000) k = 2;
    else return std::nearbyint(c);
    // Scale by an exact power of ten on the side that keeps it exact.
    if (k < 0) {
        const double f = std::pow(10.0, -k);
        return std::nearbyint(c * f) / f;
    }
    const double f = std::pow(10.0, k);
    return std::nearbyint(c / f) * f;
}

TUnitMode numberBoxUnit(const TNumberBox* box)
{
    if (!box)
        return umMM;
    const QVariant v = box->property(kUnitProperty);
    return v.isValid() && v.toInt() == umIN ? umIN : umMM;
}

// mm is written only on success. The comparison can be exact because after[0] was read back from
// the box itself.
bool lengthBehindInchStep(const TNumberBox* box, double& mm)
{
    if (!box || numberBoxUnit(box) != umIN)
        return false;
    const auto it = memos().constFind(box);
    if (it == memos().constEnd() || it->fromUnit != umMM || it->toUnit != umIN || box->value() != it->after[0])
        return false;
    mm = it->before[0];
    return true;
}

int unitConversionsRunning()
{
    return gConversionsRunning;
}

TUnitConversionGuard::TUnitConversionGuard()
{
    ++gConversionsRunning;
}

TUnitConversionGuard::~TUnitConversionGuard()
{
    --gConversionsRunning;
}

void convertNumberBoxUnits(const TNumberBoxList& boxes, const TLengthFormatSettings& settings)
{
    // Lives until the function returns, so handlers run by the setters below see a count above 0.
    TUnitConversionGuard running;
    const TUnitMode target = settings.UnitMode == umMM ? umMM : umIN;
    for (TNumberBox* box : boxes) {
        if (!box)
            continue;
        const TUnitMode current = numberBoxUnit(box);
        if (current == target)
            continue;
        const std::array<double, 5> old = settingsOf(box);
        std::array<double, 5> next;
        if (target == umIN) {
            next[0] = mmValueToInchStep(old[0]);
            for (int i = 1; i < 5; ++i)
                next[i] = mmToInchStep(static_cast<float>(old[i]));
        } else {
            next[0] = inchValueToMmStep(old[0]);
            for (int i = 1; i < 5; ++i)
                next[i] = inchToMmStep(static_cast<float>(old[i]));
        }
        // There and back again: what the last switch set and nobody changed
        // since goes back exactly to what it was.
        auto it = memos().constFind(box);
        // Only a memo of the exact reverse switch applies, and each setting is judged alone: after
        // a new value is typed, untouched limits still go back exactly. Without the memo, 7 mm
        // would return from 9/32 in as 7.1.
        if (it != memos().constEnd() && it->toUnit == current && it->fromUnit == target) {
            for (int i = 0; i < 5; ++i)
                if (old[i] == it->after[i])
                    next[i] = it->before[i];
        }
        box->beginUpdate();
        box->setDecimalDigits(target == umIN ? settings.InchDecimalDigits : settings.MmDecimalDigits);
        // Limits before the value, so the box clamps the value into its new range.
        box->setRange(next[1], next[2]);
        // The two rules can disagree: 7 mm becomes 9/32 in as a value but 1/4 in as a maximum.
        box->setValue(next[0]);
        box->setHorzIncrement(next[3]);
        box->setVertIncrement(next[4]);
        box->endUpdate();
        box->setProperty(kUnitProperty, static_cast<int>(target));
        // Tested before the insertion below, so a box is connected once. The lambda uses the
        // pointer only as a key, never the dying object.
        if (!memos().contains(box))
            QObject::connect(box, &QObject::destroyed, [box] { memos().remove(box); });
        TUnitMemo& memo = memos()[box];
        memo.fromUnit = current;
        memo.toUnit = target;
        memo.before = old;
        // Read back rather than copied from next, so a value the box clamped does not look like an
        // edit at the next switch.
        memo.after = settingsOf(box);
    }
}

QStringList sidePanelLengthBoxNames()
{
    return {QStringLiteral("nbOffsetDist1"),      QStringLiteral("nbLineLength1"),    QStringLiteral("nbEllipseXlen1"),
            QStringLiteral("nbEllipseYlen1"),     QStringLiteral("nbBackdropX1"),     QStringLiteral("nbBackdropY1"),
            QStringLiteral("nbCenterLineLength1"), QStringLiteral("nbRectWidth1"),    QStringLiteral("nbRectHeight1"),
            QStringLiteral("nbMarkingDistance1"), QStringLiteral("nbFixedPitchLen1"), QStringLiteral("nbMarkLen1"),
            QStringLiteral("nbDim_Gap1"),         QStringLiteral("nbTextRadius1"),    QStringLiteral("nbNotchDepth1"),
            QStringLiteral("nbRforArc1"),         QStringLiteral("nbR")};
}

// An empty settings function gives default settings. With the box as context, the connection ends
// when the box does; a second call for the same box adds a second connection.
void attachLengthHints(const TNumberBoxList& boxes, std::function<TLengthFormatSettings()> settings)
{
    for (TNumberBox* box : boxes) {
        if (!box)
            continue;
        box->setShowHint(true);
        QObject::connect(box, &TNumberBox::mouseEntered, box, [box, settings] {
            setLengthHint(box, settings ? settings() : TLengthFormatSettings());
        });
    }
}

TNumberBoxList collectLengthNumberBoxes(QWidget* root, std::function<TLengthFormatSettings()> settings)
{
    TNumberBoxList list;
    if (!root)
        return list;
    for (const QString& name : sidePanelLengthBoxNames())
        if (TNumberBox* box = findNamedControl<TNumberBox>(root, name))
            list.append(box);
    attachLengthHints(list, std::move(settings));
    return list;
}
