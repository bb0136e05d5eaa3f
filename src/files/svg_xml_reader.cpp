#include "files/svg_xml_reader.h"

#include <QByteArray>
#include <QLocale>
#include <QStringConverter>
#include <QStringDecoder>

// Debian's Expat is built with DTD support (parameter entities and the
// amplification protection); its header declares those only when told.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <cstring>
#include <limits>
#include <new>
#include <optional>

namespace {

constexpr const char* kSvgNamespaceUri = "http://www.w3.org/2000/svg";
// Between a namespace, a local name and a prefix in the names Expat gives
// (no character XML allows in a name or a namespace).
constexpr char kSeparator = '\x01';
// Expat stops when the text its entities expand to passes this many times
// the file's own, once there is more than the threshold of both together.
constexpr float kMaxAmplification = 4.0f;
constexpr unsigned long long kAmplificationThreshold = 1ull << 20;
// The walk takes the events in batches of about this many (or this many
// bytes of names, values and text), so that few are held at a time. Expat
// stands still only between events of the document's own text: an entity
// is read whole (Expat 2.5 cannot go on inside nested entities), so what it
// expands to is held at once, bounded by the amplification limit.
constexpr size_t kBatchEvents = 256;
constexpr size_t kBatchBytes = size_t(256) << 10;

} // namespace

struct TSvgXmlReader::TParse {
    struct TEvent {
        TokenType type = NoToken;
        uint32_t localAt = 0;           // where the local name starts in the qualified one
        size_t text = 0, textLen = 0;   // the qualified name as written, or the characters
        size_t ns = 0, nsLen = 0;       // namespace
        size_t attrBegin = 0, attrEnd = 0;
    };
    struct TAttr {
        size_t name = 0, nameLen = 0;
        size_t value = 0, valueLen = 0;
    };
    enum class TState { NotStarted, Suspended, Finished, Failed };

    QByteArray bytes; // what Expat reads
    bool overrideUtf8 = false;
    TLimits limits;
    qint64 fileBytes = 0;
    XML_Parser parser = nullptr;
    TState state = TState::NotStarted;
    bool suspendAsked = false;
    bool stopped = false; // refused in a callback: nothing more is taken
    QString stopKey, stopText;
    QByteArray unknownEncoding;

    std::string arena;
    std::vector<TEvent> events;
    std::vector<TAttr> attrs;
    size_t head = 0;
    int depth = 0;
    qint64 attributesBuilt = 0;
    qint64 attributeBytes = 0;
    qsizetype declared = 0;

    ~TParse()
    {
        if (parser)
            XML_ParserFree(parser);
    }

    void create()
    {
        if (parser)
            XML_ParserFree(parser);
        parser = XML_ParserCreateNS(overrideUtf8 ? "UTF-8" : nullptr, kSeparator);
        if (!parser)
            throw std::bad_alloc();
        XML_SetUserData(parser, this);
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetElementHandler(parser, &TParse::onStart, &TParse::onEnd);
        XML_SetCharacterDataHandler(parser, &TParse::onCharacters);
        XML_SetAttlistDeclHandler(parser, &TParse::onAttlist);
        XML_SetSkippedEntityHandler(parser, &TParse::onSkippedEntity);
        XML_SetExternalEntityRefHandler(parser, &TParse::onExternalEntity);
        XML_SetUnknownEncodingHandler(parser, &TParse::onUnknownEncoding, this);
        // Parameter entities of the document's own subset are expanded (the
        // declarations they make count like any other); an outside one is
        // never loaded (onExternalEntity reads nothing).
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaxAmplification);
        XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationThreshold);
        state = TState::NotStarted;
        suspendAsked = stopped = false;
        stopKey.clear();
        stopText.clear();
        unknownEncoding.clear();
        arena.clear();
        events.clear();
        attrs.clear();
        head = 0;
        depth = 0;
        attributesBuilt = attributeBytes = 0;
        declared = 0;
    }

    static TParse& of(void* data) { return *static_cast<TParse*>(data); }

    size_t put(const char* s, size_t n)
    {
        const size_t at = arena.size();
        arena.append(s, n);
        return at;
    }

    // Ends the parse here with a reason of the import's own.
    void stop(const char* key, const QString& text)
    {
        if (stopped)
            return;
        stopped = true;
        stopKey = QLatin1String(key);
        stopText = text;
        XML_StopParser(parser, XML_FALSE);
    }

    // Whether the current event is of the document's own text, not of an
    // entity's: Expat points an entity's events at the reference ("&e;").
    bool inDocumentText() const
    {
        const int count = XML_GetCurrentByteCount(parser);
        const XML_Index at = XML_GetCurrentByteIndex(parser);
        if (count <= 0 || at < 0 || at >= XML_Index(bytes.size()))
            return false;
        // '&' in any of Expat's encodings (UTF-16 puts a zero byte beside it).
        const char* b = bytes.constData() + at;
        return b[0] != '&' && (at + 1 >= XML_Index(bytes.size()) || b[1] != '&');
    }

    // Asks Expat to stand still once a batch is full; the walk takes it.
    void batchDone()
    {
        if (!suspendAsked && !stopped && (events.size() >= kBatchEvents || arena.size() >= kBatchBytes) &&
            inDocumentText()) {
            if (XML_StopParser(parser, XML_TRUE) == XML_STATUS_OK)
                suspendAsked = true;
        }
    }

    // Splits a name as Expat gives it ("uri\1local\1prefix", "uri\1local"
    // or "local") into the event's namespace, local and qualified names.
    void putName(const char* name, size_t& ns, size_t& nsLen, uint32_t& localAt, size_t& qname, size_t& qnameLen)
    {
        const char* first = std::strchr(name, kSeparator);
        localAt = 0;
        if (!first) {
            ns = nsLen = 0;
            qname = put(name, std::strlen(name));
            qnameLen = arena.size() - qname;
            return;
        }
        ns = put(name, size_t(first - name));
        nsLen = size_t(first - name);
        const char* l = first + 1;
        const char* second = std::strchr(l, kSeparator);
        const size_t ll = second ? size_t(second - l) : std::strlen(l);
        if (second) {
            const size_t pl = std::strlen(second + 1);
            qname = put(second + 1, pl);
            arena.push_back(':');
            put(l, ll);
            qnameLen = pl + 1 + ll;
            localAt = uint32_t(pl + 1);
        } else {
            qname = put(l, ll);
            qnameLen = ll;
        }
    }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** atts)
    {
        TParse& p = of(data);
        if (p.stopped)
            return;
        ++p.depth;
        qsizetype n = 0;
        qint64 bytes = 0;
        for (const XML_Char** a = atts; *a; a += 2, ++n)
            bytes += qint64(std::strlen(a[0]) + std::strlen(a[1]));
        if (n > p.limits.maxAttributes) {
            p.stop("SVGImportTooManyAttributes", QStringLiteral("an element has more than %1 attributes")
                                                     .arg(QLocale(QLocale::English).toString(p.limits.maxAttributes)));
            return;
        }
        p.attributesBuilt += n;
        p.attributeBytes += bytes;
        if (p.attributesBuilt > p.fileBytes / 2 + p.limits.attributeAllowance ||
            p.attributeBytes > p.fileBytes + p.limits.attributeByteAllowance) {
            p.stop("SVGImportTooManyAttributesInAll",
                   QStringLiteral("the document type or entities give the elements more attributes than the "
                                  "file's size allows"));
            return;
        }
        TEvent e;
        e.type = StartElement;
        p.putName(name, e.ns, e.nsLen, e.localAt, e.text, e.textLen);
        e.attrBegin = p.attrs.size();
        for (const XML_Char** a = atts; *a; a += 2) {
            TAttr at;
            size_t ns, nsLen;
            uint32_t localAt;
            p.putName(a[0], ns, nsLen, localAt, at.name, at.nameLen);
            at.valueLen = std::strlen(a[1]);
            at.value = p.put(a[1], at.valueLen);
            p.attrs.push_back(at);
        }
        e.attrEnd = p.attrs.size();
        p.events.push_back(e);
        p.batchDone();
    }

    static void XMLCALL onEnd(void* data, const XML_Char*)
    {
        TParse& p = of(data);
        if (p.stopped)
            return;
        --p.depth;
        TEvent e;
        e.type = EndElement;
        p.events.push_back(e);
        p.batchDone();
    }

    static void XMLCALL onCharacters(void* data, const XML_Char* s, int len)
    {
        TParse& p = of(data);
        if (p.stopped || len <= 0)
            return;
        // Pieces of one text (Expat hands it over in several) are one token.
        if (!p.events.empty() && p.events.back().type == Characters &&
            p.events.back().text + p.events.back().textLen == p.arena.size()) {
            p.arena.append(s, size_t(len));
            p.events.back().textLen += size_t(len);
        } else {
            TEvent e;
            e.type = Characters;
            e.text = p.put(s, size_t(len));
            e.textLen = size_t(len);
            p.events.push_back(e);
        }
        p.batchDone();
    }

    static void XMLCALL onAttlist(void* data, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*,
                                  int)
    {
        TParse& p = of(data);
        if (++p.declared > p.limits.maxDeclaredAttributes)
            p.stop("SVGImportTooManyDeclaredAttributes",
                   QStringLiteral("the document type declares more than %1 attributes")
                       .arg(QLocale(QLocale::English).toString(p.limits.maxDeclaredAttributes)));
    }

    // A reference in the content to an entity that is not read: the text
    // it stands in cannot be read.
    void entityReference()
    {
        if (stopped || depth <= 0)
            return;
        TEvent e;
        e.type = EntityReference;
        events.push_back(e);
        batchDone();
    }

    static void XMLCALL onSkippedEntity(void* data, const XML_Char*, int parameterEntity)
    {
        if (!parameterEntity)
            of(data).entityReference();
    }

    static int XMLCALL onExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                        const XML_Char*)
    {
        // Never loaded; the parse goes on without it.
        of(XML_GetUserData(parser)).entityReference();
        return XML_STATUS_OK;
    }

    static int XMLCALL onUnknownEncoding(void* data, const XML_Char* name, XML_Encoding*)
    {
        of(data).unknownEncoding = QByteArray(name);
        return XML_STATUS_ERROR;
    }

    // Runs Expat from the start, or on from where it stood.
    XML_Status run()
    {
        suspendAsked = false;
        if (state == TState::NotStarted) {
            if (bytes.size() > std::numeric_limits<int>::max())
                return XML_STATUS_ERROR;
            return XML_Parse(parser, bytes.constData(), int(bytes.size()), XML_TRUE);
        }
        return XML_ResumeParser(parser);
    }
};

const TSvgXmlReader::TAttribute* TSvgXmlReader::TAttributes::find(std::string_view qualifiedName) const
{
    for (const TAttribute* a = FBegin; a != FEnd; ++a)
        if (a->name == qualifiedName)
            return a;
    return nullptr;
}

QString TSvgXmlReader::TAttributes::value(std::string_view qualifiedName) const
{
    const TAttribute* a = find(qualifiedName);
    if (!a)
        return QString();
    QString v = QString::fromUtf8(a->value.data(), qsizetype(a->value.size()));
    // Never null, as an empty value is not.
    if (v.isNull())
        v = QLatin1String("");
    return v;
}

TSvgXmlReader::TSvgXmlReader(QByteArray bytes) : TSvgXmlReader(std::move(bytes), TLimits()) {}

TSvgXmlReader::TSvgXmlReader(QByteArray bytes, const TLimits& limits) : FParse(std::make_unique<TParse>())
{
    FParse->fileBytes = bytes.size();
    FParse->limits = limits;
    FParse->bytes = std::move(bytes);
    start();
}

TSvgXmlReader::~TSvgXmlReader() = default;

bool TSvgXmlReader::foreign() const
{
    return !FNamespace.empty() && FNamespace != std::string_view(kSvgNamespaceUri);
}

void TSvgXmlReader::fail(const QString& key, const QString& text)
{
    FPendingKey = key;
    FPendingText = text;
}

// Decodes the bytes from `encoding` to UTF-8 for Expat; false (and the
// reason given) when they are not text of that encoding.
static bool decodeToUtf8(QByteArray& bytes, QStringDecoder& decoder, const QString& encoding, QString& error)
{
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = QStringLiteral("the file's bytes are not %1 text").arg(encoding);
        return false;
    }
    // The decoder took the file's byte-order mark off; one of UTF-8 goes in
    // its place, so that a U+FEFF that follows stays a character for Expat.
    bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return true;
}

void TSvgXmlReader::start()
{
    TParse& p = *FParse;
    // UTF-32 (by its byte-order mark, or its first character '<') is none of
    // Expat's own.
    const std::optional<QStringConverter::Encoding> detected =
        QStringConverter::encodingForData(p.bytes, char16_t('<'));
    if (detected && (*detected == QStringConverter::Utf32 || *detected == QStringConverter::Utf32LE ||
                     *detected == QStringConverter::Utf32BE)) {
        QStringDecoder decoder(*detected);
        QString error;
        FDecodedFrom = QStringLiteral("UTF-32");
        if (!decodeToUtf8(p.bytes, decoder, FDecodedFrom, error)) {
            fail(QStringLiteral("SVGImportBadEncoding"), error);
            p.state = TParse::TState::Failed;
            return;
        }
        p.overrideUtf8 = true;
    }
    p.create();
    fill();
    if (p.state != TParse::TState::Failed || p.overrideUtf8 || p.unknownEncoding.isEmpty() ||
        XML_GetErrorCode(p.parser) != XML_ERROR_UNKNOWN_ENCODING)
        return;
    // An encoding Expat does not read: Qt's decoder reads it, if it knows it.
    QStringDecoder decoder(p.unknownEncoding.constData());
    if (!decoder.isValid())
        return; // Expat's own error stands: the encoding is unknown
    const QString name = QString::fromLatin1(p.unknownEncoding);
    FPendingKey.clear();
    FPendingText.clear();
    QString error;
    FDecodedFrom = name;
    if (!decodeToUtf8(p.bytes, decoder, name, error)) {
        fail(QStringLiteral("SVGImportBadEncoding"), error);
        return;
    }
    p.overrideUtf8 = true;
    p.create();
    fill();
}

// Runs Expat to its next stand: a batch of events, the end, or the fault.
void TSvgXmlReader::fill()
{
    TParse& p = *FParse;
    p.arena.clear();
    p.events.clear();
    p.attrs.clear();
    p.head = 0;
    const XML_Status status = p.run();
    if (status == XML_STATUS_SUSPENDED && !p.stopped) {
        p.state = TParse::TState::Suspended;
        return;
    }
    if (status == XML_STATUS_OK && !p.stopped) {
        p.state = TParse::TState::Finished;
        return;
    }
    // The events before the fault are still taken; the fault is told where they end.
    p.state = TParse::TState::Failed;
    const XML_Error code = XML_GetErrorCode(p.parser);
    if (p.stopped) {
        fail(p.stopKey, p.stopText);
    } else if (code == XML_ERROR_AMPLIFICATION_LIMIT_BREACH) {
        fail(QStringLiteral("SVGImportEntityExpansion"), QStringLiteral("entities expand to more text than the file holds"));
    } else {
        const QLocale c = QLocale::c();
        const qulonglong line = XML_GetCurrentLineNumber(p.parser);
        qulonglong column = qulonglong(XML_GetCurrentColumnNumber(p.parser)) + 1;
        // Expat counts a byte-order mark as a column of the first line; it
        // is no character of the text.
        const QByteArray& b = p.bytes;
        const bool mark = b.startsWith("\xEF\xBB\xBF") || b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF");
        if (line == 1 && mark && column > 1)
            --column;
        fail(QStringLiteral("SVGImportMalformed"), QStringLiteral("the file is not well-formed XML (line %1, column %2: %3)")
                                                       .arg(c.toString(line), c.toString(column),
                                                            QString::fromUtf8(XML_ErrorString(code))));
    }
}

void TSvgXmlReader::takeCurrent()
{
    TParse& p = *FParse;
    const TParse::TEvent& e = p.events[p.head++];
    const std::string_view arena(p.arena);
    FToken = e.type;
    if (e.type == Characters) {
        FText = arena.substr(e.text, e.textLen);
        FName = FQualifiedName = std::string_view();
    } else {
        FText = std::string_view();
        FQualifiedName = arena.substr(e.text, e.textLen);
        FName = FQualifiedName.substr(e.localAt);
    }
    FNamespace = arena.substr(e.ns, e.nsLen);
    FAttributes.clear();
    for (size_t i = e.attrBegin; i < e.attrEnd; ++i) {
        const TParse::TAttr& a = p.attrs[i];
        FAttributes.push_back({arena.substr(a.name, a.nameLen), arena.substr(a.value, a.valueLen)});
    }
}

TSvgXmlReader::TokenType TSvgXmlReader::readNext()
{
    if (FToken == EndDocument)
        return FToken;
    TParse& p = *FParse;
    while (p.head == p.events.size()) {
        if (p.state == TParse::TState::Suspended) {
            fill();
            continue;
        }
        // The end, or the fault told where the events before it end.
        FToken = EndDocument;
        FErrorKey = FPendingKey;
        FErrorText = FPendingText;
        FName = FQualifiedName = FNamespace = FText = std::string_view();
        FAttributes.clear();
        return FToken;
    }
    takeCurrent();
    return FToken;
}
