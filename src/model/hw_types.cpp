#include "model/hw_types.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

bool sameFloatValue(double a, double b)
{
    if (a == b)
        return true;
    const double mag = std::max(std::fabs(a), std::fabs(b));
    const double eps = std::max(mag * 1.25e-6, 6.25e-37);
    return std::fabs(a - b) <= eps;
}

TRectF TRectF::Normalized() const
{
    return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

TRectF TRectF::United(const TRectF& o) const
{
    return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
}

bool TRectF::IntersectsWith(const TRectF& o) const
{
    return Left <= o.Right && o.Left <= Right && Top <= o.Bottom && o.Top <= Bottom;
}

QString strokeDashName(TStrokeDash d)
{
    switch (d) {
    case TStrokeDash::Solid: return QStringLiteral("Solid");
    case TStrokeDash::Dash: return QStringLiteral("Dash");
    case TStrokeDash::Dot: return QStringLiteral("Dot");
    case TStrokeDash::DashDot: return QStringLiteral("DashDot");
    case TStrokeDash::DashDotDot: return QStringLiteral("DashDotDot");
    case TStrokeDash::Custom: return QStringLiteral("Custom");
    }
    return QStringLiteral("Solid");
}

bool strokeDashFromName(const QString& name, TStrokeDash& out)
{
    static const TStrokeDash all[] = {TStrokeDash::Solid, TStrokeDash::Dash, TStrokeDash::Dot,
                                      TStrokeDash::DashDot, TStrokeDash::DashDotDot, TStrokeDash::Custom};
    for (TStrokeDash d : all) {
        if (strokeDashName(d).compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            out = d;
            return true;
        }
    }
    return false;
}

TGUID newGuid()
{
    return QUuid::createUuid();
}

QString guidToString(const TGUID& g)
{
    return g.toString(QUuid::WithBraces).toUpper();
}

namespace {

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

// Five groups of 8-4-4-4-12 hex digits joined by '-', either bare or in a pair
// of braces, after surrounding white space is trimmed. Checked and read by hand:
// the shape readers meet one or two ids in every record.
bool guidFromString(const QString& s, TGUID& out)
{
    const QStringView t = QStringView(s).trimmed();
    qsizetype first = 0;
    if (t.size() == 38) {
        if (t.front() != u'{' || t.back() != u'}')
            return false;
        first = 1;
    } else if (t.size() != 36) {
        return false;
    }
    const char16_t* u = t.utf16() + first;
    uchar bytes[16];
    int nb = 0;
    for (int i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (u[i] != u'-')
                return false;
            ++i;
            continue;
        }
        const int hi = hexDigitValue(u[i]);
        const int lo = hexDigitValue(u[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[nb++] = uchar(hi << 4 | lo);
        i += 2;
    }
    out = QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9],
                bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return true;
}

QString userDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("hidewright_cad"));
}
