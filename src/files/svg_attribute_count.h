#pragma once
// The bytes Qt's stream reader reads for the SVG import, followed as they
// pass, in the encoding the reader decodes them with (the one its first
// bytes or its XML declaration give), so that what is counted is what the
// reader reads. The bytes end, before the reader spends time on them that
// grows faster than the file:
// - at a start tag with more attributes than the import takes (namespace
//   declarations not counted, as the reader does not count them either),
//   which the reader would read in time growing with their square;
// - at the attribute declaration of the document type that is one too many
//   (the reader's time grows with the square of their number);
// - at the entity reference that makes the text the entities expand to
//   longer than the file so far and 256 KiB more.
// The reader then reports the document ended early, unless it met a fault
// of its own further up, which it reports as ever.
//
// The markup is followed as the reader parts it: comments, CDATA sections,
// processing instructions, end tags and the DOCTYPE with its internal subset
// hold no start tag; of the subset, the general entities (their lengths and
// the entities they refer to) and the number of attribute declarations are kept.
#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

#include <vector>

class TSvgAttributeCountingDevice : public QIODevice {
public:
    enum class TCut { None, Attributes, Declarations, Expansion };
    // Extra characters the entities may expand to beyond the file's own.
    static constexpr qint64 kExpansionAllowance = qint64(256) << 10;

    // Reads from `source` (open for reading) from where it stands; ends the
    // bytes at the first start tag with more than `maxAttributes`, or with
    // the subset's attribute declaration one more than that.
    TSvgAttributeCountingDevice(QIODevice& source, qsizetype maxAttributes);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    // Whether, and why, the bytes were ended early.
    bool cut() const { return FCut != TCut::None; }
    TCut reason() const { return FCut; }
    // The most characters the reader expands one reference to (it refuses
    // a reference that would expand further): a reference counts for no more.
    void setReaderExpansionLimit(qint64 limit) { FReaderExpansionLimit = limit; }
    // The bytes passed on so far.
    qint64 bytesPassed() const { return FPassed; }
    // The attributes of each start tag met, in order, kept when asked for
    // (to compare the count with the reader's own).
    void keepCounts() { FKeepCounts = true; }
    const std::vector<qsizetype>& counts() const { return FCounts; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class TState {
        Text,
        Lead,       // after '<', before the markup's kind is known
        StartTag,
        EndTag,
        Comment,
        CData,
        Pi,
        Doctype,
        Subset,     // the DOCTYPE's internal subset
        SubsetLead, // after '<' in the subset
        Declaration // a markup declaration in the subset
    };
    // Follows one character (one below 0x80 as itself, any other as 0x80);
    // false when it is the one the bytes end before.
    bool follow(char c);
    // Follows the bytes of `chunk` (`last`: no more will come): the whole
    // characters among them go to FOut, an unfinished one is held back.
    void follow(const QByteArray& chunk, bool last);
    bool followReference(char c);
    void declarationChar(char c);
    void endDeclaration();
    void endXmlDeclaration();
    qint64 expandedLength(const QByteArray& name);

    QIODevice& FSource;
    qsizetype FMax;
    TCut FCut = TCut::None;
    TState FState = TState::Text;
    // The bytes after '<' while the markup's kind is not yet known.
    QByteArray FLead;
    bool FInSubset = false;
    char FQuote = 0;
    char FPrev1 = 0, FPrev2 = 0;
    // In a start tag: attributes counted, and the start of the name before
    // the next '=' (up to "xmlns:").
    qsizetype FCount = 0;
    bool FInName = false;
    QByteArray FName;
    bool FKeepCounts = false;
    std::vector<qsizetype> FCounts;

    // Decoding: until the first bytes are seen the encoding is not known;
    // UTF-8 and Latin-1 are followed byte by byte, any other encoding
    // through a decoder of its own, and the bytes of a character the decoder
    // has not finished are held back.
    bool FStarted = false;
    bool FDecoding = false;
    QStringDecoder FDecoder;
    QByteArray FHeld;
    QByteArray FOut;
    qsizetype FOutAt = 0;
    qint64 FPassed = 0;
    qint64 FCharacters = 0;
    // The XML declaration, if the document starts with one.
    bool FAtStart = true;
    bool FInXmlDeclaration = false;
    QByteArray FXmlDeclaration;

    // An entity reference ("&name;") being read, in text or in a value.
    bool FInReference = false;
    QByteArray FReference;
    qint64 FExpanded = 0;
    qint64 FReaderExpansionLimit = 4096;
    // Declarations of the subset: the keyword, the quoted literal's length,
    // the entity's name and the entities its value refers to.
    QByteArray FKeyword;
    bool FKeywordDone = false;
    int FDeclToken = 0; // blank-separated tokens of an ENTITY declaration seen
    bool FInToken = false;
    bool FParameterEntity = false;
    QByteArray FEntityName;
    qint64 FValueLength = 0;
    bool FValueSeen = false;
    bool FHashPending = false;
    qsizetype FDeclaredAttributes = 0;
    struct TEntity {
        qint64 length = 0;
        std::vector<QByteArray> refers;
        qint64 expanded = -1; // worked out when first referred to
    };
    QHash<QByteArray, TEntity> FEntities;
    std::vector<QByteArray> FValueRefers;
    bool FValueInReference = false;
    QByteArray FValueReference;
};
