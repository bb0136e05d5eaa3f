/*
 * Builds ZIP archives in memory with libzip, reads them back, and turns bytes into Base64 text and
 * back. The reading code gets its handle from openArchiveForReading, which gives libzip a pointer
 * to the archive bytes and not a copy, so those bytes have to outlive the handle. zipEntries hands
 * libzip one buffer per file and collects the result from a growing source once the archive is
 * closed. Errors are thrown as TZipError; the free functions discard the handle on that way out,
 * while TZipReader keeps its own until it is destroyed.
 */
#include "model/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

namespace {

QString zipErrorText(zip_error_t* err)
{
    return QString::fromLocal8Bit(zip_error_strerror(err));
}

// DOS date and time fields of a local date-time (two-second steps, 1980 to 2107).
void toDosTime(const QDateTime& t, zip_uint16_t& dtime, zip_uint16_t& ddate)
{
    const QDate d = t.date();
    const QTime c = t.time();
    // A DOS date counts years from 1980 in seven bits, so 1980 + 127 = 2107 is the last that fits.
    // Only the year is clamped: 1975-06-01 becomes 1980-06-01.
    const int year = std::clamp(d.year(), 1980, 2107);
    // The seconds are halved to fit five bits: 13:45:31 gives 26624 + 1440 + 15 = 28079, which
    // reads back as 13:45:30.
    dtime = static_cast<zip_uint16_t>((c.hour() << 11) | (c.minute() << 5) | (c.second() / 2));
    // 2024-03-15 gives (44 << 9) + (3 << 5) + 15 = 22639. An invalid date has no usable fields, so
    // callers test isValid() first.
    ddate = static_cast<zip_uint16_t>(((year - 1980) << 9) | (d.month() << 5) | d.day());
}

} // namespace

bool isSafeZipEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() > 1 && name[1] == QLatin1Char(':'))
        return false;
    // Both separators are brought to one, so "a\..\b" is split like "a/../b". Whole parts are
    // compared: "a..b" passes.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& p : parts)
        if (p == QLatin1String(".."))
            return false;
    return true;
}

namespace {

// CRC-32 (the ZIP polynomial) of data read back, checked against the entry's.
quint32 crc32Of(const QByteArray& data)
{
    uLong c = crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(data.constData());
    for (qsizetype left = data.size(); left > 0;) {
        // zlib takes the length as a uInt, while a QByteArray may be longer, so the sum is carried
        // on over pieces of at most 1 GiB.
        const uInt n = uInt(std::min<qsizetype>(left, qsizetype(1) << 30));
        c = crc32(c, p, n);
        p += n;
        left -= n;
    }
    return quint32(c);
}

// Opens an archive held in memory for reading; throws TZipError when it is not one.
zip_t* openArchiveForReading(const QByteArray& archive)
{
    if (archive.isEmpty())
        throw TZipError("not a readable ZIP archive: no data");
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    zip_source_t* src = zip_source_buffer_create(archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &err);
    if (!src) {
        const QString msg = zipErrorText(&err);
        zip_error_fini(&err);
        throw TZipError(msg.toStdString());
    }
    // ZIP_CHECKCONS adds stricter consistency checks on opening. After success the handle owns the
    // source; after failure it is still ours, hence the zip_source_free below.
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        const QString msg = zipErrorText(&err);
        zip_error_fini(&err);
        zip_source_free(src);
        throw TZipError(("not a readable ZIP archive: " + msg).toStdString());
    }
    return za;
}

} // namespace

// Adds the entries, closes the archive so that libzip writes it into the source, then reads the
// bytes back from there. Of two files with the same name the later replaces the earlier, because
// of ZIP_FL_OVERWRITE.
QByteArray zipEntries(const std::vector<TZipEntry>& entries)
{
    zip_error_t err;
    zip_error_init(&err);
    // The archive is written into a growing in-memory source.
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!src) {
        const QString msg = zipErrorText(&err);
        zip_error_fini(&err);
        throw TZipError(msg.toStdString());
    }
    // Closing or discarding the archive gives up its own reference to the source. This extra one
    // keeps the source alive for reading the result back.
    zip_source_keep(src);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    if (!za) {
        const QString msg = zipErrorText(&err);
        zip_error_fini(&err);
        zip_source_free(src);
        throw TZipError(msg.toStdString());
    }
    for (const TZipEntry& e : entries) {
        // Any data the caller put into a folder entry is not written.
        if (e.name.endsWith(QLatin1Char('/'))) {
            const QByteArray dirName = e.name.toUtf8();
            const zip_int64_t idx = zip_dir_add(za, dirName.constData(), ZIP_FL_ENC_UTF_8);
            if (idx < 0) {
                const QString msg = QString::fromLocal8Bit(zip_strerror(za));
                zip_discard(za);
                zip_source_free(src);
                throw TZipError(msg.toStdString());
            }
            if (e.modified.isValid()) {
                zip_uint16_t dtime = 0, ddate = 0;
                toDosTime(e.modified, dtime, ddate);
                zip_file_set_dostime(za, static_cast<zip_uint64_t>(idx), dtime, ddate, 0);
            }
            continue;
        }
        // libzip reads the data when the archive is closed: give it a copy it
        // owns. An empty entry needs no buffer (libzip would not free one).
        void* copy = e.data.isEmpty() ? nullptr : malloc(static_cast<size_t>(e.data.size()));
        if (!copy && !e.data.isEmpty()) {
            zip_discard(za);
            zip_source_free(src);
            throw TZipError("out of memory");
        }
        if (copy)
            memcpy(copy, e.data.constData(), static_cast<size_t>(e.data.size()));
        // The final 1 passes ownership: libzip releases the buffer with free(), so it has to come
        // from malloc and not from new.
        zip_source_t* es = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(e.data.size()), 1);
        if (!es) {
            free(copy);
            zip_discard(za);
            zip_source_free(src);
            throw TZipError("cannot add an entry to the archive");
        }
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t idx = zip_file_add(za, name.constData(), es, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A source that was not accepted still belongs to us; after success the archive owns it.
        // The message is taken before zip_discard, since its text belongs to the handle.
        if (idx < 0) {
            zip_source_free(es);
            const QString msg = QString::fromLocal8Bit(zip_strerror(za));
            zip_discard(za);
            zip_source_free(src);
            throw TZipError(msg.toStdString());
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
        if (e.modified.isValid()) {
            zip_uint16_t dtime = 0, ddate = 0;
            toDosTime(e.modified, dtime, ddate);
            zip_file_set_dostime(za, static_cast<zip_uint64_t>(idx), dtime, ddate, 0);
        }
    }
    // Entry data is compressed here, not when the entries are added, so errors from that work turn
    // up at this point. A failed close leaves the handle open, and it has to be discarded.
    if (zip_close(za) < 0) {
        const QString msg = QString::fromLocal8Bit(zip_strerror(za));
        zip_discard(za);
        zip_source_free(src);
        throw TZipError(msg.toStdString());
    }
    QByteArray out;
    if (zip_source_open(src) == 0) {
        zip_source_seek(src, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(src);
        zip_source_seek(src, 0, SEEK_SET);
        if (size > 0) {
            out.resize(static_cast<qsizetype>(size));
            const zip_int64_t got = zip_source_read(src, out.data(), static_cast<zip_uint64_t>(size));
            // A short read becomes an empty result, which the test at the end reports as an error.
            if (got != size)
                out.clear();
        }
        zip_source_close(src);
    }
    zip_source_free(src);
    if (out.isEmpty())
        throw TZipError("cannot read back the written archive");
    return out;
}

// The entries returned have no valid date, so zipping them again gives them the time of writing.
std::vector<TZipEntry> unzipEntries(const QByteArray& archive)
{
    zip_t* za = openArchiveForReading(archive);
    std::vector<TZipEntry> out;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
            zip_discard(za);
            throw TZipError("damaged ZIP entry");
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if (!isSafeZipEntryName(name)) {
            zip_discard(za);
            throw TZipError(("unsafe entry name in ZIP archive: " + name).toStdString());
        }
        // The limit is 2^31 = 2147483648 bytes, that size itself still allowed, and it is tested
        // before the buffer is allocated.
        if (st.size > static_cast<zip_uint64_t>(1) << 31) {
            zip_discard(za);
            throw TZipError("ZIP entry too large");
        }
        zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!zf) {
            zip_discard(za);
            throw TZipError("cannot open a ZIP entry");
        }
        QByteArray data;
        data.resize(static_cast<qsizetype>(st.size));
        const zip_int64_t got = st.size ? zip_fread(zf, data.data(), st.size) : 0;
        zip_fclose(zf);
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
            zip_discard(za);
            throw TZipError("damaged ZIP entry data");
        }
        out.push_back({name, data});
    }
    zip_discard(za);
    return out;
}

QByteArray toBase64(const QByteArray& data)
{
    return data.toBase64();
}

QByteArray fromBase64(const QByteArray& text)
{
    // White space is dropped only around the text; a line break inside it makes the decoding fail,
    // so wrapped text needs fromBase64Lines.
    auto r = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        throw TZipError("not valid Base64 text");
    return *r;
}

namespace {

// Opens an archive and lists its entries as the library finds them; throws
// TZipError when the archive is damaged.
zip_t* openAndList(const QByteArray& archive, std::vector<TZipItem>* items)
{
    // Items are pushed in index order without skipping any, so position i in the list is also
    // libzip's index i; TZipReader::read depends on that.
    zip_t* za = openArchiveForReading(archive);
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw || zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) {
            zip_discard(za);
            throw TZipError("damaged ZIP entry");
        }
        TZipItem item;
        item.rawName = QByteArray(raw);
        item.isFolder = item.rawName.endsWith('/');
        // libzip marks in `valid` which fields it filled: without a time the date stays invalid,
        // without a size the entry counts as 0 bytes.
        if (st.valid & ZIP_STAT_MTIME)
            item.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime));
        item.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        items->push_back(item);
    }
    return za;
}

} // namespace

TZipReader::TZipReader(const QByteArray& archive) : FArchive(archive)
{
    // The member is opened, not the parameter, because libzip goes on reading the buffer after the
    // constructor. If this throws, the destructor does not run, but openAndList has discarded the
    // handle already.
    FZip = openAndList(FArchive, &FItems);
}

TZipReader::~TZipReader()
{
    // Runs before the members are destroyed, so FArchive still exists while the handle is closed.
    zip_discard(FZip);
}

// Opens the entry afresh on each call, so entries can be read in any order and more than once.
QByteArray TZipReader::read(size_t index) const
{
    if (index >= FItems.size())
        throw TZipError("no such ZIP entry");
    const quint64 size = FItems[index].size;
    if (size > static_cast<quint64>(1) << 31)
        throw TZipError("ZIP entry too large");
    zip_file_t* zf = zip_fopen_index(FZip, static_cast<zip_uint64_t>(index), 0);
    if (!zf)
        throw TZipError("cannot open a ZIP entry");
    QByteArray data;
    data.resize(static_cast<qsizetype>(size));
    const zip_int64_t got = size ? zip_fread(zf, data.data(), size) : 0;
    zip_fclose(zf);
    if (got < 0 || static_cast<quint64>(got) != size)
        throw TZipError("damaged ZIP entry data");
    return data;
}

QByteArray toBase64Lines(const QByteArray& data)
{
    const QByteArray flat = data.toBase64();
    constexpr qsizetype kLine = 76;
    QByteArray out;
    // Reserves at least what is needed: 100 bytes give 136 characters, so lines of 76 and 60 with
    // one CR LF take 138, and 140 are reserved.
    out.reserve(flat.size() + (flat.size() / kLine + 1) * 2);
    for (qsizetype i = 0; i < flat.size(); i += kLine) {
        if (i > 0)
            out += "\r\n";
        out.append(flat.constData() + i, std::min(kLine, flat.size() - i));
    }
    return out;
}

QByteArray fromBase64Lines(const QByteArray& text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            compact += c;
    auto r = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        throw TZipError("not valid Base64 text");
    return *r;
}

QByteArray zipSingleEntry(const QString& entryName, const QByteArray& data)
{
    // The entry gets the time of writing, so the same data zipped later can give different bytes.
    // A name ending in "/" would make a folder and drop the data.
    return zipEntries({{entryName, data}});
}

QByteArray unzipSingleEntry(const QByteArray& archive, qint64 maxBytes)
{
    zip_t* za = openArchiveForReading(archive);
    // The archive is closed on every way out.
    const auto discard = [](zip_t* a) { zip_discard(a); };
    const std::unique_ptr<zip_t, decltype(discard)> guard(za, discard);
    const zip_int64_t n = zip_get_num_entries(za, 0);
    // Folder entries count too: a picture beside a folder makes 2 and is refused.
    if (n != 1)
        throw TZipError(QStringLiteral("the archive holds %1 entries, not one").arg(n).toStdString());
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw TZipError("damaged ZIP entry");
    // A negative limit is tested first, because the cast would turn -1 into the largest unsigned
    // value and let any size pass.
    if (maxBytes < 0 || st.size > static_cast<zip_uint64_t>(maxBytes))
        throw TZipError(QStringLiteral("the ZIP entry declares %1 bytes, more than the %2 allowed")
                            .arg(st.size)
                            .arg(maxBytes)
                            .toStdString());
    if (st.size > static_cast<zip_uint64_t>(std::numeric_limits<int>::max()))
        throw TZipError("ZIP entry too large");
    zip_file_t* zf = zip_fopen_index(za, 0, 0);
    if (!zf)
        throw TZipError("cannot open a ZIP entry");
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.size));
    const zip_int64_t got = st.size ? zip_fread(zf, data.data(), st.size) : 0;
    // The read stops at the declared size: a declaration smaller than the real
    // data shows in the checksum.
    const int closeErr = zip_fclose(zf);
    // If 10 bytes are declared for data of 100, the count matches, but the checksum of those 10
    // differs from the stored one.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size || closeErr != 0 ||
        ((st.valid & ZIP_STAT_CRC) && crc32Of(data) != st.crc))
        throw TZipError("damaged ZIP entry data");
    return data;
}
