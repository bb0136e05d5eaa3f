#pragma once
// The bytes Qt's stream reader reads for the SVG import, counted as they
// pass: the attributes of each start tag (namespace declarations not
// counted, as the reader does not count them either). Where a start tag
// reaches more attributes than the import takes, the bytes end there, before
// the reader spends time growing with their square on the tag: the reader
// then reports the document ended early, unless it met a fault of its own
// further up, which it reports as ever.
//
// The count follows the markup as the reader parts it: comments, CDATA
// sections, processing instructions, end tags and the DOCTYPE with its
// internal subset (declarations, their quoted values and comments) hold no
// start tag.
#include <QIODevice>

class TSvgAttributeCountingDevice : public QIODevice {
public:
    // Reads from `source` (open for reading) from where it stands; ends the
    // bytes at the first start tag with more than `maxAttributes`.
    TSvgAttributeCountingDevice(QIODevice& source, qsizetype maxAttributes);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    // Whether the bytes were ended at a start tag with too many attributes.
    bool cut() const { return FCut; }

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
    // Follows one byte; false when it is the attribute one too many.
    bool follow(char c);

    QIODevice& FSource;
    qsizetype FMax;
    bool FCut = false;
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
};
