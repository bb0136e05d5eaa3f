#pragma once
// A small INI document that keeps a file's lines as they are: sections in
// square brackets, one key=value per line. Setting a value replaces the key's
// line in place, or appends the key at the end of its section (a new section
// at the end of the file), so sections, keys and comments that the program
// does not know stay where they were. Section and key names compare without
// regard to case; the first occurrence of a duplicated section or key counts.
//
// The document itself never touches the disk: load() takes the bytes of a
// file, toBytes() gives the bytes to write (always UTF-8).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TIniDocument {
public:
    TIniDocument() = default;

    // Replaces the document with the given file content: UTF-8 (with or
    // without a byte-order mark) or UTF-16 with its byte-order mark; CR LF
    // line ends allowed. Lines that are not text (with NUL characters) are
    // left out, and false is returned when there was any.
    bool load(const QByteArray& bytes);
    // UTF-8 text, lines ending in "\n".
    QByteArray toBytes() const;

    // The trimmed value of the key, or nothing when the section or key is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    // Number of key lines in the section (0 when absent).
    int keyCount(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);

    QStringList lines() const;

private:
    // The document is kept section by section, so that setting a value only
    // touches its own section: a large file is never indexed again.
    struct Section {
        QString name;
        bool hasHeader = false;   // false only for the lines before the first header
        QStringList lines;        // with a header, lines[0] is the header line
        QHash<QString, int> keys; // lower-case key -> line (in `lines`) of its first occurrence
        int lastKeyLine = -1;     // line of the section's last key, -1 when it has none
    };
    const Section* findSection(const QString& name) const;
    static bool parseKeyLine(const QString& line, QString& key, QString& value);

    std::vector<Section> FSections; // the first holds the lines before any header
    QHash<QString, int> FSectionIndex; // lower-case name -> index into FSections (first occurrence)
};
