#include "model/number_format.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

QString generalForm(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0.0)
        return QStringLiteral("0");
    char buf[64];
    // %g semantics: scientific when the exponent is below -4 or at least 15.
    auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    const auto e = s.find('e');
    if (e == std::string::npos)
        return QString::fromStdString(s);
    // "1.5e-05" -> "1.5E-5": capital E, no plus sign, no leading zeros.
    std::string mant = s.substr(0, e);
    std::string ex = s.substr(e + 1);
    bool neg = false;
    if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) {
        neg = ex[0] == '-';
        ex.erase(0, 1);
    }
    while (ex.size() > 1 && ex[0] == '0')
        ex.erase(0, 1);
    return QString::fromStdString(mant + "E" + (neg ? "-" : "") + ex);
}

} // namespace

QString formatPlainNumber(double v)
{
    return generalForm(v);
}

QString formatNumberTextD(double v)
{
    QString s = generalForm(v);
    if (std::isfinite(v) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('E')))
        s += QStringLiteral(".0");
    return s;
}

QString formatNumberText(float v)
{
    return formatNumberTextD(static_cast<double>(v));
}

QString formatFixed(double v, int decimals)
{
    if (!std::isfinite(v))
        return generalForm(v);
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return generalForm(v);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    // "-0.0000" reads as zero to the user.
    bool allZero = true;
    for (QChar c : s)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    if (allZero && s.startsWith(QLatin1Char('-')))
        s.remove(0, 1);
    return s;
}

bool parseNumber(const QString& text, double& out)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+')
        ++b;
    double v = 0;
    auto res = std::from_chars(b, e, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != e || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool parseInteger(const QString& text, long long& out)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+')
        ++b;
    long long v = 0;
    auto res = std::from_chars(b, e, v, 10);
    if (res.ec != std::errc() || res.ptr != e)
        return false;
    out = v;
    return true;
}
