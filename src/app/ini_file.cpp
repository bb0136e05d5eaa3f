/*
 * Parses INI text into a list of raw lines and keeps an index of sections and keys that refers to
 * those lines by number. load() splits the bytes and calls reindex(), the lookups go through
 * findSection() to a line number and parse that line again, and toBytes() joins the lines. Because
 * the index holds line numbers, an edit that adds lines has to rebuild it before the next lookup.
 */
#include "app/ini_file.h"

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
    // Text after the closing bracket is ignored, so "[ Main ] ; note" gives "Main". "[]" is
    // accepted as a header with an empty name.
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
    // The first equals sign splits the line: "a=b=c" gives key "a" and value "b=c". A line that
    // starts with one has no key and is refused.
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    if (key.isEmpty())
        return false;
    value = t.mid(eq + 1).trimmed();
    return true;
}

void TIniDocument::load(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QString text = QString::fromUtf8(b);
    // CR LF has to be replaced before the lone CR, or each such pair would turn into two line ends
    // and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FLines = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
    reindex();
}

QByteArray TIniDocument::toBytes() const
{
    QByteArray out;
    for (const QString& l : FLines) {
        out += l.toUtf8();
        out += '\n';
    }
    return out;
}

void TIniDocument::reindex()
{
    FSections.clear();
    FSectionIndex.clear();
    Section cur; // lines before the first header
    cur.headerLine = -1;
    auto finish = [this](Section& s) {
        // Only the first section of a name enters the index; a repeated one is stored but not
        // found by name. Lines before the first header are stored with headerLine -1 and are not
        // indexed either.
        const QString lower = s.name.toLower();
        if (s.headerLine >= 0 && !FSectionIndex.contains(lower))
            FSectionIndex.insert(lower, int(FSections.size()));
        FSections.push_back(s);
    };
    for (int i = 0; i < FLines.size(); ++i) {
        QString name;
        if (parseSectionLine(FLines[i], name)) {
            finish(cur);
            cur = Section();
            cur.name = name;
            cur.headerLine = i;
            cur.lastLine = i;
            continue;
        }
        cur.lastLine = i;
        QString key, value;
        if (cur.headerLine >= 0 && parseKeyLine(FLines[i], key, value)) {
            const QString lower = key.toLower();
            if (!cur.keys.contains(lower))
                cur.keys.insert(lower, i);
            cur.lastKeyLine = i;
        }
    }
    // The last section has no following header to close it, so it is stored here.
    finish(cur);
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
    // A key repeated in the section counts once, as the hash has one entry per lower-case key.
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
    parseKeyLine(FLines[it.value()], k, v);
    return v;
}

void TIniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // Line breaks in a value would split it into lines of their own.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = key + QLatin1Char('=') + v;

    const Section* s = findSection(section);
    if (!s) {
        if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty())
            FLines.append(QString());
        // s is null here, so the section is written at the end, set off by an empty line when the
        // last line has text.
        FLines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        FLines.append(line);
        reindex();
        return;
    }
    auto it = s->keys.constFind(key.toLower());
    if (it != s->keys.constEnd()) {
        FLines[it.value()] = line;
        return; // the index stays valid: the line is still this key's
    }
    // After the section's last key, or right after its header; blank lines
    // and comments that close the section stay below the new key.
    const int at = (s->lastKeyLine >= 0 ? s->lastKeyLine : s->headerLine) + 1;
    FLines.insert(at, line);
    reindex();
}
