#pragma once
// The XML reader of the SVG import: Expat over the whole file, its events
// taken one at a time as the import walks them.
//
// The bytes go to Expat in one call. It reads UTF-8, UTF-16, ISO-8859-1 and
// US-ASCII itself; a file in any other encoding (UTF-32, or one its
// declaration names, such as Shift_JIS or GB18030) is decoded to UTF-8 by
// Qt's decoder first and handed to Expat as UTF-8. Entities are expanded
// with Expat's protection against amplification on; no external entity or
// document type is ever loaded (a reference to one in a text is an
// EntityReference token).
//
// The parse stops after each batch of events until the walk has taken it
// (Expat suspends and resumes), so the events held at any time are a few
// (or what one entity of the document expands to, which Expat's
// amplification limit bounds), and the time and memory are those of the
// file, whatever entities and declared defaults it holds: what the elements get counts where Expat hands it over
// (the start-element callback, which receives the defaults too), and the
// parse ends there, with the reason:
// - an element with more attributes than the import takes;
// - attributes of all elements beyond what the file's size allows (the
//   defaults its document type declares, given to every element);
// - more attribute declarations than the import takes.
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSvgXmlReader {
public:
    enum TokenType { NoToken, StartElement, EndElement, Characters, EntityReference, EndDocument };

    // A name as the file writes it (UTF-8), compared with ASCII names.
    struct TName {
        std::string_view bytes;
        bool operator==(QLatin1StringView ascii) const
        {
            return bytes.size() == size_t(ascii.size()) && bytes == std::string_view(ascii.data(), bytes.size());
        }
        QString toString() const { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }
    };

    struct TAttribute {
        std::string_view name;  // the qualified name, as written
        std::string_view value; // its value, references replaced and blanks normalised (UTF-8)
    };

    // The attributes of the current start element (namespace declarations
    // are not among them; the defaults its document type declares are),
    // found by their qualified names.
    class TAttributes {
    public:
        TAttributes() = default;
        TAttributes(const TAttribute* begin, const TAttribute* end) : FBegin(begin), FEnd(end) {}
        const TAttribute* find(std::string_view qualifiedName) const;
        bool hasAttribute(std::string_view qualifiedName) const { return find(qualifiedName) != nullptr; }
        qsizetype size() const { return qsizetype(FEnd - FBegin); }
        // The value decoded; a null string when there is no such attribute.
        QString value(std::string_view qualifiedName) const;

    private:
        const TAttribute* FBegin = nullptr;
        const TAttribute* FEnd = nullptr;
    };

    struct TLimits {
        qsizetype maxAttributes = 1000;        // on one element
        qsizetype maxDeclaredAttributes = 1000; // attribute declarations of the document type
        // Attributes of all elements: half the file's bytes and this many more.
        qint64 attributeAllowance = 70000;
        // Bytes of attribute names and values of all elements: the file's
        // bytes and this many more.
        qint64 attributeByteAllowance = qint64(1) << 20;
    };

    explicit TSvgXmlReader(QByteArray bytes);
    TSvgXmlReader(QByteArray bytes, const TLimits& limits);
    ~TSvgXmlReader();
    TSvgXmlReader(const TSvgXmlReader&) = delete;
    TSvgXmlReader& operator=(const TSvgXmlReader&) = delete;

    bool atEnd() const { return FToken == EndDocument; }
    TokenType readNext();
    TokenType tokenType() const { return FToken; }
    // The current element's local name and its name as written, prefix and all.
    TName name() const { return {FName}; }
    TName qualifiedName() const { return {FQualifiedName}; }
    // Its namespace (empty when it has none).
    TName namespaceUri() const { return {FNamespace}; }
    // Whether the current element belongs to a namespace other than SVG's
    // (an element of no namespace is taken for SVG's own).
    bool foreign() const;
    TAttributes attributes() const
    {
        return TAttributes(FAttributes.data(), FAttributes.data() + FAttributes.size());
    }
    // The current characters, decoded.
    QString text() const { return QString::fromUtf8(FText.data(), qsizetype(FText.size())); }

    // Whether the walk ended early: the file is broken, or it was refused.
    bool hasError() const { return !FErrorKey.isEmpty(); }
    // The reason as a message key and its English text; for a file that is
    // not well-formed, the text names Expat's reason, line and column.
    const QString& errorKey() const { return FErrorKey; }
    const QString& errorText() const { return FErrorText; }

    // The encoding the bytes were decoded from before Expat read them
    // (empty when Expat read them as they stand).
    const QString& decodedFrom() const { return FDecodedFrom; }

    struct TParse;

private:
    void start();
    void fill();
    void fail(const QString& key, const QString& text);
    void takeCurrent();

    std::unique_ptr<TParse> FParse;
    QString FDecodedFrom;
    TokenType FToken = NoToken;
    std::string_view FName, FQualifiedName, FNamespace, FText;
    std::vector<TAttribute> FAttributes;
    QString FErrorKey, FErrorText;
    // The fault the parse met, told once the events before it are taken.
    QString FPendingKey, FPendingText;
};
