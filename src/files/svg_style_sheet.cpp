#include "files/svg_style_sheet.h"

#include <QStringView>

#include <vector>

namespace {

bool isNameStart(QChar c)
{
    return c == QLatin1Char('_') || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// A selector of one class name alone: ".name" (an optional '-', then a
// letter or '_', then letters, digits, '-' and '_').
bool classSelector(QStringView s, QString& name)
{
    if (s.size() < 2 || s.front() != QLatin1Char('.'))
        return false;
    qsizetype i = 1;
    if (s.at(i) == QLatin1Char('-'))
        ++i;
    if (i >= s.size() || !isNameStart(s.at(i)))
        return false;
    for (++i; i < s.size(); ++i)
        if (!isNameChar(s.at(i)))
            return false;
    name = s.mid(1).toString();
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
    FRead += css.size();
    const qsizetype n = text.size();
    // Where the next '{' and the next '}' stand from each place on (n where
    // there is none), so that no brace searches the rest of the sheet again.
    std::vector<qsizetype> nextOpen(size_t(n) + 1, n), nextClose(size_t(n) + 1, n);
    for (qsizetype i = n - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        nextOpen[size_t(i)] = c == QLatin1Char('{') ? i : nextOpen[size_t(i) + 1];
        nextClose[size_t(i)] = c == QLatin1Char('}') ? i : nextClose[size_t(i) + 1];
    }
    FRead += n;
    // Rules are "selectors { body }"; an at-rule's block holds rules of its
    // own, which apply only under its condition: not applied here.
    qsizetype i = 0;
    int atDepth = 0;
    // Where the current prelude starts, and its first character that is no
    // blank (-1 while there is none): a ';' asks whether the prelude is an
    // at-rule without going over it again.
    qsizetype start = 0;
    qsizetype first = -1;
    while (i < n) {
        const QChar c = text.at(i);
        ++FRead;
        if (c == QLatin1Char('{')) {
            const QStringView prelude = QStringView(text).mid(start, i - start).trimmed();
            FRead += i - start;
            const qsizetype close = nextClose[size_t(i) + 1];
            const qsizetype nested = nextOpen[size_t(i) + 1];
            if (prelude.startsWith(QLatin1Char('@')) && nested < n && nested < close) {
                // An at-rule holding rules ("@media print { ... }").
                ++atDepth;
                start = i + 1;
                first = -1;
                ++i;
                continue;
            }
            const qsizetype end = close;
            QString display, visibility;
            readDeclarations(QStringView(text).mid(i + 1, end - i - 1), display, visibility);
            FRead += end - i - 1;
            if (!display.isNull() || !visibility.isNull()) {
                const int order = ++FOrder;
                for (QStringView selector : prelude.split(QLatin1Char(','))) {
                    QString name;
                    if (atDepth == 0 && !prelude.startsWith(QLatin1Char('@')) &&
                        classSelector(selector.trimmed(), name)) {
                        // Later rules win: each class keeps the last of each property.
                        TClassRules& rules = FRules[name];
                        if (!display.isNull()) {
                            rules.display = display;
                            rules.displayOrder = order;
                        }
                        if (!visibility.isNull()) {
                            rules.visibility = visibility;
                            rules.visibilityOrder = order;
                        }
                        added.classes.push_back(name);
                    } else {
                        ++added.notApplied;
                    }
                }
            }
            i = end + 1;
            start = i;
            first = -1;
            continue;
        }
        if (c == QLatin1Char('}')) {
            // The end of an at-rule's block.
            if (atDepth > 0)
                --atDepth;
            start = i + 1;
            first = -1;
        } else if (c == QLatin1Char(';') && atDepth == 0 && first >= 0 && text.at(first) == QLatin1Char('@')) {
            // A statement at-rule ("@import url(a.css);"): nothing to apply.
            start = i + 1;
            first = -1;
        } else if (first < 0 && !c.isSpace()) {
            first = i;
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
    for (const QStringView name : QStringView(classAttr).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Looked up where the name stands, without a copy.
        const QStringView trimmed = name.trimmed();
        const auto it = FRules.constFind(QString::fromRawData(trimmed.data(), trimmed.size()));
        if (it == FRules.constEnd())
            continue;
        if (!it->display.isNull() && it->displayOrder > displayOrder) {
            display = it->display;
            displayOrder = it->displayOrder;
        }
        if (!it->visibility.isNull() && it->visibilityOrder > visibilityOrder) {
            visibility = it->visibility;
            visibilityOrder = it->visibilityOrder;
        }
    }
}
