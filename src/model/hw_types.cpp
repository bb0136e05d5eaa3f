#include "model/hw_types.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

// A random identity as QUuid::createUuid makes it (version 4, the DCE
// variant, 122 random bits from the system's random source). The system is
// asked for the bits of 256 identities at once rather than once for each,
// which an import of a hundred thousand pieces would otherwise pay per shape.
TGUID newGuid()
{
    constexpr size_t kWordsPerGuid = 4;
    thread_local std::array<quint32, 256 * kWordsPerGuid> pool;
    thread_local size_t used = pool.size();
    if (used + kWordsPerGuid > pool.size()) {
        QRandomGenerator::system()->fillRange(pool.data(), qsizetype(pool.size()));
        used = 0;
    }
    TGUID g;
    static_assert(sizeof g.data1 + sizeof g.data2 + sizeof g.data3 + sizeof g.data4 == kWordsPerGuid * 4);
    std::memcpy(&g.data1, &pool[used], 4);
    std::memcpy(&g.data2, &pool[used + 1], 2);
    std::memcpy(&g.data3, reinterpret_cast<const char*>(&pool[used + 1]) + 2, 2);
    std::memcpy(g.data4, &pool[used + 2], 8);
    used += kWordsPerGuid;
    g.data4[0] = uchar((g.data4[0] & 0x3F) | 0x80); // the DCE variant
    g.data3 = ushort((g.data3 & 0x0FFF) | 0x4000);  // version 4, random
    return g;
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
