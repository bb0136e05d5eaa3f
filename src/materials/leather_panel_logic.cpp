/*
 * Holds the leather panel's decisions as functions that work from their arguments alone, so list
 * positions, texts and pictures go in and the answer comes back. The menu rules are the base of
 * the move rules: leatherMove asks leatherMenuRules first and works out positions only for a move
 * it allows. List positions run one ahead of brand positions, because the placeholder takes entry
 * 0.
 */
#include "materials/leather_panel_logic.h"

#include "materials/leather_catalog.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <charconv>
#include <cmath>

TLeatherListMetrics leatherListMetrics(bool placeholder)
{
    return placeholder ? TLeatherListMetrics{70, 18, 50} : TLeatherListMetrics{96, 18, 60};
}

QString catalogNameOrNoName(const QString& typed)
{
    const QString t = typed.trimmed();
    return t.isEmpty() ? QStringLiteral("No name") : t;
}

QString shortestFloatText(float v)
{
    // An infinity or NaN would otherwise be written out as a word; it becomes "0" instead.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    char buf[64];
    // to_chars writes no terminating zero, so the text's length is taken from the end pointer it
    // returns.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString leatherPriceText(float unitPrice, const QString& unit, const QString& url)
{
    if (unitPrice > 0.0f)
        return shortestFloatText(unitPrice) + QLatin1Char(' ') + unit;
    return url;
}

QString leatherDescription(const QString& leatherMemo, const QString& brandMemo, const QString& shopMemo)
{
    if (!leatherMemo.isEmpty())
        return leatherMemo;
    if (!brandMemo.isEmpty())
        return brandMemo;
    return shopMemo;
}

TLeatherMenuRules leatherMenuRules(int listIndex, int count)
{
    TLeatherMenuRules r;
    // Entry 0 and an index of -1 (no selection) allow nothing. With 5 entries, entry 1 may only
    // move down and entry 4 only up.
    if (listIndex < 1 || listIndex >= count)
        return r;
    r.moveUp = listIndex >= 2;
    r.moveDown = listIndex <= count - 2;
    r.edit = true;
    r.remove = true;
    return r;
}

bool leatherMove(int listIndex, int count, bool up, TLeatherMove& move)
{
    const TLeatherMenuRules rules = leatherMenuRules(listIndex, count);
    if (up ? !rules.moveUp : !rules.moveDown)
        return false;
    // List index i shows the brand's leather i - 1.
    move.brandA = listIndex - 1;
    // With 5 entries, moving entry 3 up exchanges brand positions 2 and 1 and lands on entry 2;
    // moving it down exchanges 2 and 3 and lands on entry 4.
    move.brandB = up ? listIndex - 2 : listIndex;
    move.newListIndex = up ? listIndex - 1 : listIndex + 1;
    return true;
}

std::unique_ptr<THW_Catalog> makePlaceholderLeather()
{
    auto item = std::make_unique<THW_Catalog>();
    item->setName(QStringLiteral("-"));
    // A new record starts with a fresh GUID; clearing it lets callers tell the placeholder from a
    // real leather.
    item->setGUID(TGUID());
    QImage picture(50, 50, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor::fromRgba(0xFF808080));
    {
        // The painter's own block ends the painting before the picture is handed over.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgba(0xFF000000), 1.5, Qt::SolidLine));
        p.drawLine(QPointF(0, 0), QPointF(50, 50));
        p.drawLine(QPointF(50, 0), QPointF(0, 50));
    }
    item->setBitmap(picture);
    return item;
}

QImage cutLeatherPicture(const QImage& shown, const QRectF& selection)
{
    if (shown.isNull() || !selection.isValid())
        return QImage();
    const auto px = [](double v) { return int(std::lround(v)); };
    // QRect takes inclusive corners, hence the - 1. A selection from 10.4 to 20.6 rounds to 10 and
    // 21, which gives columns 10 to 20, 11 pixels wide.
    const QRect rounded(QPoint(px(selection.left()), px(selection.top())),
                        QPoint(px(selection.right()) - 1, px(selection.bottom()) - 1));
    const QRect cut = rounded.intersected(shown.rect());
    if (cut.isEmpty())
        return QImage();
    return shown.copy(cut);
}

QString linkAddress(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QString();
    // A scheme is letters, digits, "+", "-" or "." before "://".
    const int sep = t.indexOf(QStringLiteral("://"));
    // A separator at the very start names no scheme, so sep must be above 0; the loop then stops
    // at the first character a scheme cannot hold.
    bool hasScheme = sep > 0 && t.at(0).isLetter();
    for (int i = 0; hasScheme && i < sep; ++i) {
        const QChar c = t.at(i);
        hasScheme = c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.');
    }
    return hasScheme ? t : QStringLiteral("https://") + t;
}
