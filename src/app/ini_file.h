#pragma once
// A small INI document that keeps a file's lines as they are: sections in
// square brackets, one key=value per line. Setting a value replaces the key's
// line in place, or appends the key at the end of its section (a new section
// at the end of the file), so sections, keys and comments that the program
// does not know stay where they were. Section and key names compare without
// regard to case; the first occurrence of a duplicated section or key counts.
//
// The document itself never touches the disk: load() takes the bytes of a
// file, toBytes() gives the bytes to write.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TIniDocument {
public:
    TIniDocument() = default;

    // Replaces the document with the given file content (UTF-8, a byte-order
    // mark and CR LF line ends allowed).
    void load(const QByteArray& bytes);
    // UTF-8 text, lines ending in "\n".
    QByteArray toBytes() const;

    // The trimmed value of the key, or nothing when the section or key is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    // Number of key lines in the section (0 when absent).
    int keyCount(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);

    QStringList lines() const { return FLines; }

private:
    struct Section {
        QString name;
        int headerLine = -1; // -1: keys before the first section header
        int lastLine = -1;   // last line that belongs to the section
        QHash<QString, int> keys; // lower-case key -> line of its first occurrence
        int lastKeyLine = -1;
    };
    void reindex();
    const Section* findSection(const QString& name) const;
    static bool parseKeyLine(const QString& line, QString& key, QString& value);

    QStringList FLines;
    std::vector<Section> FSections;
    QHash<QString, int> FSectionIndex; // lower-case name -> index into FSections
};
