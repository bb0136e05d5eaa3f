#include "ui/ini_file.h"

#include <QStringDecoder>

namespace {

// "[Name]" -> "Name"; false for anything that is not a section header.
bool parseSectionLine(const QString& line, QString& name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    name = t.mid(1, close - 1).trimmed();
    return true;
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

} // namespace

bool TIniDocument::parseKeyLine(const QString& line, QString& key, QString& value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    if (key.isEmpty())
        return false;
    value = t.mid(eq + 1).trimmed();
    return true;
}

bool TIniDocument::load(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = dec.decode(QByteArrayView(bytes).sliced(2));
    } else {
        QByteArrayView b(bytes);
        if (b.startsWith("\xEF\xBB\xBF"))
            b = b.sliced(3);
        text = QString::fromUtf8(b);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList all = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    // A line with NUL characters is no text (UTF-16 without its byte-order
    // mark, binary junk, the zeros a crash leaves at the end of a file): it
    // is dropped, and the caller told.
    const qsizetype before = all.size();
    all.removeIf([](const QString& l) { return l.contains(QChar(0)); });
    const bool allText = all.size() == before;

    FSections.clear();
    FSectionIndex.clear();
    FSections.emplace_back(); // lines before the first header
    for (QString& line : all) {
        QString name;
        if (parseSectionLine(line, name)) {
            const QString lower = name.toLower();
            if (!FSectionIndex.contains(lower))
                FSectionIndex.insert(lower, int(FSections.size()));
            Section sec;
            sec.name = name;
            sec.hasHeader = true;
            sec.lines.append(std::move(line));
            FSections.push_back(std::move(sec));
            continue;
        }
        Section& cur = FSections.back();
        QString key, value;
        if (cur.hasHeader && parseKeyLine(line, key, value)) {
            const int at = int(cur.lines.size());
            const QString lower = key.toLower();
            if (!cur.keys.contains(lower))
                cur.keys.insert(lower, at);
            cur.lastKeyLine = at;
        }
        cur.lines.append(std::move(line));
    }
    return allText;
}

QByteArray TIniDocument::toBytes() const
{
    QByteArray out;
    for (const Section& sec : FSections)
        for (const QString& l : sec.lines) {
            out += l.toUtf8();
            out += '\n';
        }
    return out;
}

QStringList TIniDocument::lines() const
{
    QStringList out;
    for (const Section& sec : FSections)
        out += sec.lines;
    return out;
}

const TIniDocument::Section* TIniDocument::findSection(const QString& name) const
{
    auto it = FSectionIndex.constFind(name.toLower());
    if (it == FSectionIndex.constEnd())
        return nullptr;
    return &FSections[size_t(it.value())];
}

bool TIniDocument::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

int TIniDocument::keyCount(const QString& section) const
{
    const Section* s = findSection(section);
    return s ? int(s->keys.size()) : 0;
}

std::optional<QString> TIniDocument::value(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    auto it = s->keys.constFind(key.toLower());
    if (it == s->keys.constEnd())
        return std::nullopt;
    QString k, v;
    parseKeyLine(s->lines[it.value()], k, v);
    return v;
}

void TIniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // Line breaks in a value would split it into lines of their own.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = key + QLatin1Char('=') + v;

    if (FSections.empty())
        FSections.emplace_back();
    auto found = FSectionIndex.constFind(section.toLower());
    if (found == FSectionIndex.constEnd()) {
        // A new section at the end of the file, after a blank line.
        for (auto it = FSections.rbegin(); it != FSections.rend(); ++it) {
            if (it->lines.isEmpty())
                continue;
            if (!it->lines.last().trimmed().isEmpty())
                it->lines.append(QString());
            break;
        }
        Section sec;
        sec.name = section;
        sec.hasHeader = true;
        sec.lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        sec.keys.insert(key.toLower(), 1);
        sec.lastKeyLine = 1;
        FSectionIndex.insert(section.toLower(), int(FSections.size()));
        FSections.push_back(std::move(sec));
        return;
    }
    Section& s = FSections[size_t(found.value())];
    const QString lower = key.toLower();
    auto it = s.keys.constFind(lower);
    if (it != s.keys.constEnd()) {
        s.lines[it.value()] = line;
        return;
    }
    // After the section's last key, or right after its header; blank lines
    // and comments that close the section stay below the new key. No key
    // line follows the insertion point, so no index moves.
    const int at = (s.lastKeyLine >= 0 ? s.lastKeyLine : 0) + 1;
    s.lines.insert(at, line);
    s.keys.insert(lower, at);
    s.lastKeyLine = at;
}
