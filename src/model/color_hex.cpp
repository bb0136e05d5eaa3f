/*
 * Turns colours into six hex digits and back. Typed text is checked strictly first and then handed
 * to the lenient reader, whose reading of a bad pair as 0 therefore cannot occur for it.
 */
#include "model/color_hex.h"

#include <QChar>
#include <cctype>

QString alphaColorToHexText(TAlphaColor color)
{
    auto hex2 = [](uint32_t v) { return QStringLiteral("%1").arg(v & 0xFFu, 2, 16, QLatin1Char('0')).toUpper(); };
    return QStringLiteral("#") + hex2(color >> 16) + hex2(color >> 8) + hex2(color);
}

bool hexTextToAlphaColor(const QString& text, TAlphaColor& color)
{
    const QString t = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (t.size() != 6)
        return false;
    TAlphaColor c = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const uint v = t.mid(i * 2, 2).toUInt(&ok, 16);
        // Pairs go to bits 16, 8 and 0: "12AB34" gives 0xFF12AB34.
        c |= TAlphaColor(ok ? v : 0u) << (16 - 8 * i);
    }
    color = c;
    return true;
}

bool typedTextToAlphaColor(const QString& text, TAlphaColor& color)
{
    const QString t = text.trimmed();
    const QString digits = t.startsWith(QLatin1Char('#')) ? t.mid(1) : t;
    if (digits.size() != 6)
        return false;
    // toLatin1() yields 0 for characters outside Latin-1; the 0x7F test also shuts out accented
    // letters, whatever the locale.
    for (const QChar ch : digits)
        if (!std::isxdigit(static_cast<unsigned char>(ch.toLatin1())) || ch.unicode() > 0x7F)
            return false;
    return hexTextToAlphaColor(digits, color);
}
