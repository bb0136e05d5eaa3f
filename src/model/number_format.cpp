#include "model/number_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// Writes the general form of v at `buf` and returns the end.
char* writeGeneral(char* buf, double v)
{
    if (std::isnan(v)) {
        std::memcpy(buf, "NAN", 3);
        return buf + 3;
    }
    if (std::isinf(v)) {
        if (v > 0) {
            std::memcpy(buf, "INF", 3);
            return buf + 3;
        }
        std::memcpy(buf, "-INF", 4);
        return buf + 4;
    }
    if (v == 0.0) {
        *buf = '0';
        return buf + 1;
    }
    // %g semantics: scientific when the exponent is below -4 or at least 15.
    auto res = std::to_chars(buf, buf + kNumberTextMax, v, std::chars_format::general, 15);
    char* const end = res.ptr;
    char* e = std::find(buf, end, 'e');
    if (e == end)
        return end;
    // "1.5e-05" -> "1.5E-5": capital E, no plus sign, no leading zeros.
    char* d = e;
    *d++ = 'E';
    const char* x = e + 1;
    if (x < end && (*x == '+' || *x == '-')) {
        if (*x == '-')
            *d++ = '-';
        ++x;
    }
    while (x + 1 < end && *x == '0')
        ++x;
    while (x < end)
        *d++ = *x++;
    return d;
}

void appendGeneral(std::string& out, double v)
{
    char buf[kNumberTextMax];
    out.append(buf, static_cast<size_t>(writeGeneral(buf, v) - buf));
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

char* writePlainNumber(char* buf, double v)
{
    return writeGeneral(buf, v);
}

char* writeNumberText(char* buf, double v)
{
    char* end = writeGeneral(buf, v);
    if (!std::isfinite(v))
        return end;
    for (const char* c = buf; c < end; ++c)
        if (*c == '.' || *c == 'E')
            return end;
    *end++ = '.';
    *end++ = '0';
    return end;
}

QString formatPlainNumber(double v)
{
    return generalForm(v);
}

QString formatNumberTextD(double v)
{
    char buf[kNumberTextMax];
    return QString::fromLatin1(buf, static_cast<qsizetype>(writeNumberText(buf, v) - buf));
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
