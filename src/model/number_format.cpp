#include "model/number_format.h"

#include <QLocale>

#include <algorithm>
#include <clocale>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// Writes the 15 significant digits of D (10^14 <= D < 10^15) in the general
// form for the decimal exponent X: fixed from 1E-4 up to below 1E15, else
// scientific; trailing zeros of the fraction dropped.
char* writeDigits(char* d, unsigned long long D, int X)
{
    char digits[15];
    for (int i = 14; i >= 0; --i) {
        digits[i] = char('0' + D % 10);
        D /= 10;
    }
    int n = 15;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    if (X >= -4 && X < 15) {
        if (X >= 0) {
            for (int i = 0; i <= X; ++i)
                *d++ = i < n ? digits[i] : '0';
            if (n > X + 1) {
                *d++ = '.';
                for (int i = X + 1; i < n; ++i)
                    *d++ = digits[i];
            }
        } else {
            *d++ = '0';
            *d++ = '.';
            for (int i = -1; i > X; --i)
                *d++ = '0';
            for (int i = 0; i < n; ++i)
                *d++ = digits[i];
        }
        return d;
    }
    *d++ = digits[0];
    if (n > 1) {
        *d++ = '.';
        for (int i = 1; i < n; ++i)
            *d++ = digits[i];
    }
    *d++ = 'E';
    if (X < 0) {
        *d++ = '-';
        X = -X;
    }
    char e[4];
    int k = 0;
    do {
        e[k++] = char('0' + X % 10);
        X /= 10;
    } while (X > 0);
    while (k > 0)
        *d++ = e[--k];
    return d;
}

using u128 = unsigned __int128;

constexpr u128 pow10(int k)
{
    u128 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

constexpr auto kPow10 = [] {
    std::array<u128, 39> t{};
    for (int k = 0; k < 39; ++k)
        t[size_t(k)] = pow10(k);
    return t;
}();

// The general form of a value that is a single-precision number widened (the
// points and sizes of every shape), from 1E-13 up: its exact value m * 2^e is
// scaled by a power of ten in 128-bit integers and rounded once, half to even,
// as the C library rounds. Returns nullptr for any other value.
char* writeWidenedSingle(char* d, double v)
{
    const float f = static_cast<float>(v);
    if (static_cast<double>(f) != v)
        return nullptr;
    const double a = std::fabs(v);
    if (!(a >= 1e-13) || !(a < 1e38))
        return nullptr;
    int e2 = 0;
    const double frac = std::frexp(a, &e2);  // a = frac * 2^e2, frac in [0.5, 1)
    // The 24-bit integer m and its power of two: a = m * 2^e.
    const auto m = static_cast<u128>(std::ldexp(frac, 24));
    const int e = e2 - 24;
    constexpr unsigned long long lo = 100000000000000ull;  // 10^14
    // The decimal exponent X of a, estimated from its binary one and put
    // right by the size of the scaled value.
    int X = static_cast<int>(std::floor((e2 - 1) * 0.30102999566398120));
    for (int tries = 0; tries < 3; ++tries) {
        const int k = 14 - X;  // a * 10^k has 15 digits before the point
        u128 num, den;
        if (k >= 0) {
            if (k > 27)
                return nullptr;
            num = m * kPow10[size_t(k)];
            if (e >= 0) {
                num <<= e;
                den = 1;
            } else {
                den = u128(1) << -e;
            }
        } else {
            if (-k > 38 || e < 0)
                return nullptr;
            num = m << e;
            den = kPow10[size_t(-k)];
        }
        u128 q = num / den;
        const u128 r = num - q * den;
        if (q < lo) {
            --X;
            continue;
        }
        if (q >= u128(lo) * 10) {
            ++X;
            continue;
        }
        if (r * 2 > den || (r * 2 == den && (q & 1) != 0))
            ++q;
        if (q == u128(lo) * 10) {
            q = lo;
            ++X;
        }
        if (v < 0)
            *d++ = '-';
        return writeDigits(d, static_cast<unsigned long long>(q), X);
    }
    return nullptr;
}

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
    if (char* end = writeWidenedSingle(buf, v))
        return end;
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

void initProcessNumberFormat()
{
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
}
