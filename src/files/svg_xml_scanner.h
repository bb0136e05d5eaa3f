#pragma once
// A small XML reader over a document's UTF-8 bytes, for the SVG import.
//
// It reads a plain, well-formed document: elements and their attributes
// (held as views of the bytes, decoded only when asked for), character data,
// CDATA sections, comments, processing instructions, the five predefined
// entities and numeric character references, and a DOCTYPE without an
// internal subset. Whatever it does not read exactly as Qt's stream reader
// would (another encoding, an internal subset or any other entity, a name or
// character outside the plain forms, a namespace prefix not declared, any
// malformed markup) makes check() say no, and the caller reads the file with
// Qt's reader instead, so that every result and every error stays the
// reader's own.
//
// The tokens are read as they are walked (readNext()). Where the scanner
// gives up, the walk ends there and failed() tells: the caller then drops
// what it made of the tokens so far and reads the whole document with Qt's
// reader. Up to that point the tokens are those Qt's reader gives. Memory is
// a view of the bytes and the open elements' names.
#include <QLatin1StringView>
#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TSvgXmlScanner {
public:
    enum TokenType { NoToken, StartElement, EndElement, Characters, EntityReference, EndDocument };

    struct TAttribute {
        std::string_view name; // the qualified name, as written
        std::string_view raw;  // between the quotes, as written
        bool plain = true;     // no reference, no tab or line break: the raw bytes are the value
        bool ascii = true;     // only ASCII bytes
        size_t colon = std::string_view::npos; // where the prefix ends, if there is one
    };

    // The attributes of the current start element (namespace declarations
    // are not among them), found by their qualified names.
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

    // `maxAttributes`: the most attributes a start tag may have (namespace
    // declarations not counted); the walk ends at a tag with more, as it
    // reaches the one too many (tooManyAttributes()).
    explicit TSvgXmlScanner(std::string_view bytes, qsizetype maxAttributes = kNoAttributeLimit)
        : FBytes(bytes), FMaxAttributes(maxAttributes)
    {
    }
    static constexpr qsizetype kNoAttributeLimit = std::numeric_limits<qsizetype>::max();

    // Reads the XML declaration and stands before the first token; false
    // (and failed()) when the declaration is one left to Qt's reader.
    bool begin();
    // Whether the scanner gave up on the document: at begin(), or on the
    // token where the walk ended.
    bool failed() const { return FFailed; }
    // Reads the whole document; true when this reader reads all of it
    // exactly. Leaves the reader at the start of the document.
    bool check();

    // Walking the tokens after begin(), as QXmlStreamReader walks them
    // (comments, processing instructions and the DOCTYPE are passed over).
    // The walk ends early where the scanner gives up.
    bool atEnd() const { return FToken == EndDocument; }
    TokenType readNext();
    TokenType tokenType() const { return FToken; }
    // The local name of the current element (ASCII).
    QLatin1StringView name() const { return QLatin1StringView(FName.data(), qsizetype(FName.size())); }
    // Its name as written, prefix and all.
    QLatin1StringView qualifiedName() const
    {
        return QLatin1StringView(FQualifiedName.data(), qsizetype(FQualifiedName.size()));
    }
    // Whether the current element belongs to a namespace other than SVG's
    // (its prefix stands for another). A default namespace other than SVG's
    // is left to Qt's reader, so an element without a prefix is SVG's own.
    bool foreign() const { return FForeign; }
    TAttributes attributes() const
    {
        return TAttributes(FAttributes.data(), FAttributes.data() + FAttributes.size());
    }
    // The current characters, decoded.
    QString text() const;
    // The walk ended where the scanner gave up, or at a start tag with too
    // many attributes.
    bool hasError() const { return FFailed || FTooManyAttributes; }
    // The walk ended at a start tag with more attributes than allowed: one
    // more of the reasons the document is refused, not one to give up on it
    // (Qt's reader, counting as it reads, ends at the same attribute).
    bool tooManyAttributes() const { return FTooManyAttributes; }

    // An attribute's value with its references replaced and its blanks as
    // the XML rules make them (tabs and line breaks are spaces).
    static QString decodeAttribute(std::string_view raw);

private:
    enum class TStep { Token, Skip, End, Bad };
    TStep step();
    void reset();
    bool prolog();
    bool startTag();
    bool endTag();
    bool comment();
    bool processingInstruction();
    bool cdata();
    bool doctype();
    bool charData();
    bool name(std::string_view& out);
    bool name(std::string_view& out, size_t& colon);
    bool attributeValue(TAttribute& a);
    bool blanks(bool required);
    bool namespacesOk(std::string_view qname, size_t colon);
    // The namespace a prefix stands for in the open elements; null when not declared.
    const std::string_view* namespaceOf(std::string_view prefix) const;
    // Drops the declarations of elements no longer open.
    void closeDeclarations();
    // Whether the bytes are characters XML allows in text; notes any beyond ASCII.
    bool validText(size_t from, size_t to);

    std::string_view FBytes;
    qsizetype FMaxAttributes = kNoAttributeLimit;
    bool FTooManyAttributes = false;
    size_t FPos = 0;
    size_t FContentStart = 0; // after the byte-order mark and the XML declaration
    bool FStarted = false;
    bool FFailed = false;
    bool FAsciiOnly = false; // the declaration names US-ASCII
    bool FSawHigh = false;
    bool FSeenRoot = false;
    bool FSeenDoctype = false;
    bool FPendingEnd = false; // a self-closing element's end is the next token
    TokenType FToken = NoToken;
    std::string_view FName;
    std::string_view FQualifiedName;
    bool FForeign = false;
    std::string_view FText;
    bool FTextCdata = false;
    bool FTextPlain = true;
    std::vector<TAttribute> FAttributes;
    std::vector<std::string_view> FOpen; // qualified names of the open elements
    // Prefixes declared by the open elements: the prefix and the depth it was declared at.
    struct TDeclared {
        std::string_view prefix;
        std::string_view uri;
        size_t depth = 0;
        size_t shadowed = SIZE_MAX; // the declaration of the same prefix further out
    };
    std::vector<TDeclared> FDeclared;
    // Each declared prefix's innermost declaration, by its place in FDeclared.
    std::unordered_map<std::string_view, size_t> FInnermost;
    std::vector<TDeclared> FNewPrefixes;
    std::unordered_set<std::string_view> FNewPrefixSet;
    struct TPairHash {
        size_t operator()(const std::pair<std::string_view, std::string_view>& p) const
        {
            return std::hash<std::string_view>()(p.first) * 31u ^ std::hash<std::string_view>()(p.second);
        }
    };
    // Namespace and local name of the current element's prefixed attributes.
    std::unordered_set<std::pair<std::string_view, std::string_view>, TPairHash> FPrefixed;
};
