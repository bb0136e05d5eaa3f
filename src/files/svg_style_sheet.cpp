#include "files/svg_style_sheet.h"

#include <QRegularExpression>
#include <QStringView>

namespace {

// A selector of one class name alone: ".name".
bool classSelector(QStringView s, QString& name)
{
    static const QRegularExpression re(QStringLiteral("^\\.(-?[_a-zA-Z][-_a-zA-Z0-9]*)$"));
    const QRegularExpressionMatch m = re.match(s.toString());
    if (!m.hasMatch())
        return false;
    name = m.captured(1);
    return true;
}

// The display and visibility declarations of a rule's body (the last of each).
void readDeclarations(QStringView body, QString& display, QString& visibility)
{
    for (QStringView decl : body.split(QLatin1Char(';'))) {
        const qsizetype colon = decl.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QStringView name = decl.left(colon).trimmed();
        QStringView value = decl.mid(colon + 1).trimmed();
        const qsizetype bang = value.indexOf(QLatin1Char('!'));
        if (bang >= 0)
            value = value.left(bang).trimmed();
        if (name.compare(QLatin1String("display"), Qt::CaseInsensitive) == 0)
            display = value.toString().toLower();
        else if (name.compare(QLatin1String("visibility"), Qt::CaseInsensitive) == 0)
            visibility = value.toString().toLower();
    }
}

// The text without its comments.
QString withoutComments(const QString& css)
{
    QString out;
    out.reserve(css.size());
    qsizetype i = 0;
    while (i < css.size()) {
        const qsizetype open = css.indexOf(QLatin1String("/*"), i);
        if (open < 0) {
            out += QStringView(css).mid(i);
            break;
        }
        out += QStringView(css).mid(i, open - i);
        const qsizetype close = css.indexOf(QLatin1String("*/"), open + 2);
        if (close < 0)
            break;
        i = close + 2;
    }
    return out;
}

} // namespace

TSvgStyleSheet::TAdded TSvgStyleSheet::add(const QString& css)
{
    TAdded added;
    const QString text = withoutComments(css);
    // Rules are "selectors { body }"; an at-rule's block holds rules of its
    // own, which apply only under its condition: not applied here.
    qsizetype i = 0;
    int atDepth = 0;
    qsizetype start = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            const QStringView prelude = QStringView(text).mid(start, i - start).trimmed();
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            const qsizetype nested = text.indexOf(QLatin1Char('{'), i + 1);
            if (prelude.startsWith(QLatin1Char('@')) && nested >= 0 && (close < 0 || nested < close)) {
                // An at-rule holding rules ("@media print { ... }").
                ++atDepth;
                start = i + 1;
                ++i;
                continue;
            }
            const qsizetype end = close < 0 ? text.size() : close;
            QString display, visibility;
            readDeclarations(QStringView(text).mid(i + 1, end - i - 1), display, visibility);
            if (!display.isNull() || !visibility.isNull()) {
                const int order = ++FOrder;
                for (QStringView selector : prelude.split(QLatin1Char(','))) {
                    QString name;
                    if (atDepth == 0 && !prelude.startsWith(QLatin1Char('@')) &&
                        classSelector(selector.trimmed(), name)) {
                        FRules[name].push_back({order, display, visibility});
                        added.classes.push_back(name);
                    } else {
                        ++added.notApplied;
                    }
                }
            }
            i = end + 1;
            start = i;
            continue;
        }
        if (c == QLatin1Char('}')) {
            // The end of an at-rule's block.
            if (atDepth > 0)
                --atDepth;
            start = i + 1;
        } else if (c == QLatin1Char(';') && atDepth == 0 && QStringView(text).mid(start, i - start).trimmed().startsWith(QLatin1Char('@'))) {
            // A statement at-rule ("@import url(a.css);"): nothing to apply.
            start = i + 1;
        }
        ++i;
    }
    return added;
}

void TSvgStyleSheet::propertiesFor(const QString& classAttr, QString& display, QString& visibility) const
{
    display = QString();
    visibility = QString();
    if (FRules.isEmpty() || classAttr.isEmpty())
        return;
    int displayOrder = 0, visibilityOrder = 0;
    for (QStringView name : QStringView(classAttr).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto it = FRules.constFind(name.trimmed().toString());
        if (it == FRules.constEnd())
            continue;
        for (const TRule& r : *it) {
            if (!r.display.isNull() && r.order > displayOrder) {
                display = r.display;
                displayOrder = r.order;
            }
            if (!r.visibility.isNull() && r.order > visibilityOrder) {
                visibility = r.visibility;
                visibilityOrder = r.order;
            }
        }
    }
}
