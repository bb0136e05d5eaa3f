// Packs one of the program's built-in archives from its source files and
// writes it as a C++ source holding the archive's Base64 text, and beside it
// the archive's listing (returned by LISTING_FUNCTION), so that a start can
// tell what to unpack without opening the archive.
//
//   hw_pack_archive MANIFEST SOURCE_ROOT OUTPUT.cpp LISTING_FUNCTION FUNCTION [FUNCTION2]
//
// The manifest lists the entries in archive order, one a line:
//   YYYY-MM-DD HH:MM:SS SHA256 NAME      (a file under SOURCE_ROOT)
//   YYYY-MM-DD HH:MM:SS - NAME/          (a folder entry)
// The time is the entry's time as users' files receive it; the hash is the
// file's content. A file whose content no longer matches its hash stops the
// build: its time must move forward (or users never receive the change) and
// its hash be renewed. The same manifest and files always give the same bytes.
// With two function names the text is split in two pieces, joined first then
// second before decoding. The listing holds one line per entry, in archive
// order: the entry's time as "YYYY-MM-DDTHH:MM:SS" (local time, as the archive
// stores it), one blank, and the name ("/" at the end for a folder).
#include "model/zip_archive.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "hw_pack_archive: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// `bytes` as the inside of a C++ string literal: printable ASCII as it is,
// every other byte (and the quote, the backslash and the question mark, which
// could start a trigraph) as a three-digit octal escape, which no following
// digit can lengthen.
QByteArray cppEscaped(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += c;
        } else {
            out += '\\';
            out += char('0' + (u >> 6));
            out += char('0' + ((u >> 3) & 7));
            out += char('0' + (u & 7));
        }
    }
    return out;
}

QByteArray cppFunction(const QString& name, const QByteArray& text)
{
    QByteArray out = "QByteArray " + name.toLatin1() + "()\n{\n    static const char text[] =\n";
    for (qsizetype i = 0; i < text.size(); i += 76)
        out += "        \"" + cppEscaped(text.mid(i, 76)) + "\"\n";
    if (text.isEmpty())
        out += "        \"\"\n";
    out += "        ;\n    return QByteArray::fromRawData(text, sizeof(text) - 1);\n}\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6 || args.size() > 7)
        return fail(QStringLiteral("usage: MANIFEST SOURCE_ROOT OUTPUT.cpp LISTING_FUNCTION FUNCTION [FUNCTION2]"));
    QFile manifest(args[1]);
    if (!manifest.open(QIODevice::ReadOnly))
        return fail(args[1] + QStringLiteral(": ") + manifest.errorString());
    const QDir root(args[2]);
    static const QRegularExpression lineRe(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) (\\S+) (.+)$"));

    std::vector<TZipEntry> entries;
    int lineNo = 0;
    for (const QByteArray& rawLine : manifest.readAll().split('\n')) {
        ++lineNo;
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = lineRe.match(line);
        if (!m.hasMatch())
            return fail(QStringLiteral("%1:%2: not an entry line").arg(args[1]).arg(lineNo));
        TZipEntry e;
        e.name = m.captured(8);
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!date.isValid() || !time.isValid() || time.second() % 2 != 0)
            return fail(QStringLiteral("%1:%2: a valid time in whole two seconds is needed").arg(args[1]).arg(lineNo));
        e.modified = QDateTime(date, time);
        if (!isSafeZipEntryName(e.name))
            return fail(QStringLiteral("%1:%2: unsafe entry name").arg(args[1]).arg(lineNo));
        if (!e.name.endsWith(QLatin1Char('/'))) {
            QFile f(root.filePath(e.name));
            if (!f.open(QIODevice::ReadOnly))
                return fail(f.fileName() + QStringLiteral(": ") + f.errorString());
            e.data = f.readAll();
            const QString hash =
                QString::fromLatin1(QCryptographicHash::hash(e.data, QCryptographicHash::Sha256).toHex());
            if (hash != m.captured(7))
                return fail(QStringLiteral("%1:%2: %3 changed; give it a later time and the hash %4")
                                .arg(args[1])
                                .arg(lineNo)
                                .arg(e.name, hash));
        }
        entries.push_back(e);
    }

    QByteArray listing;
    for (const TZipEntry& e : entries)
        listing += e.modified.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toUtf8() + ' ' + e.name.toUtf8() + '\n';

    QByteArray text;
    try {
        text = toBase64(zipEntries(entries));
    } catch (const TZipError& e) {
        return fail(QString::fromUtf8(e.what()));
    }

    QByteArray out = "// Generated by hw_pack_archive from " + QFileInfo(args[1]).fileName().toUtf8() +
                     "; do not edit.\n#include <QByteArray>\n\n";
    if (args.size() == 6) {
        out += cppFunction(args[5], text);
    } else {
        const qsizetype half = (text.size() / 2 / 4) * 4;
        out += cppFunction(args[5], text.left(half)) + "\n" + cppFunction(args[6], text.mid(half));
    }
    out += "\n" + cppFunction(args[4], listing);
    // An unchanged text leaves the output alone, so nothing is compiled again.
    QFile old(args[3]);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == out)
        return 0;
    old.close();
    QDir().mkpath(QFileInfo(args[3]).absolutePath());
    QSaveFile f(args[3]);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        return fail(args[3] + QStringLiteral(": ") + f.errorString());
    return 0;
}
