#include "model/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

void appendGeneral(std::string& out, double v)
{
    if (std::isnan(v)) {
        out += "NAN";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "INF" : "-INF";
        return;
    }
    if (v == 0.0) {
        out += '0';
        return;
    }
    char buf[64];
    // %g semantics: scientific when the exponent is below -4 or at least 15.
    auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::general, 15);
    const char* e = std::find(buf, res.ptr, 'e');
    if (e == res.ptr) {
        out.append(buf, static_cast<size_t>(res.ptr - buf));
        return;
    }
    // "1.5e-05" -> "1.5E-5": capital E, no plus sign, no leading zeros.
    out.append(buf, static_cast<size_t>(e - buf));
    out += 'E';
    const char* x = e + 1;
    if (x < res.ptr && (*x == '+' || *x == '-')) {
        if (*x == '-')
            out += '-';
        ++x;
    }
    while (x + 1 < res.ptr && *x == '0')
        ++x;
    out.append(x, static_cast<size_t>(res.ptr - x));
}

QString generalForm(double v)
{
    std::string s;
    appendGeneral(s, v);
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

void appendPlainNumber(std::string& out, double v)
{
    appendGeneral(out, v);
}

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
