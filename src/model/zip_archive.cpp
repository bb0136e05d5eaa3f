#include "model/zip_archive.h"

#include <zip.h>

#include <dlfcn.h>

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <array>
#include <limits>
#include <memory>
#include <string>

// libzip is opened at the first archive use rather than linked: it brings a
// cryptography library with tens of thousands of relocations, which every
// start of the program would pay for although most sessions never open an
// archive. The header still gives every type, constant and signature.
#ifndef HW_LIBZIP_SONAME
#error "HW_LIBZIP_SONAME (the file name libzip is loaded by) must be defined by the build"
#endif

// Every libzip function this file calls.
#define HW_ZIP_LIBRARY_FUNCTIONS(X)                                                                       \
    X(zip_close) X(zip_dir_add) X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_error_strerror)  \
    X(zip_fclose) X(zip_file_add) X(zip_file_set_dostime) X(zip_fopen_index) X(zip_fread) X(zip_get_name) \
    X(zip_get_num_entries) X(zip_open_from_source) X(zip_set_file_compression) X(zip_source_buffer)       \
    X(zip_source_buffer_create) X(zip_source_close) X(zip_source_free) X(zip_source_keep)                 \
    X(zip_source_open) X(zip_source_read) X(zip_source_seek) X(zip_source_tell) X(zip_stat_index)         \
    X(zip_stat_init) X(zip_strerror)

namespace {

// The loaded library's functions, or why it could not be loaded.
struct TZipLibrary {
    std::string error; // empty once every function is resolved
#define HW_ZIP_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
    HW_ZIP_LIBRARY_FUNCTIONS(HW_ZIP_LIBRARY_POINTER)
#undef HW_ZIP_LIBRARY_POINTER
};

std::string& zipLibraryFileToLoad()
{
    static std::string file = HW_LIBZIP_SONAME;
    return file;
}

TZipLibrary loadZipLibrary()
{
    TZipLibrary lib;
    const std::string file = zipLibraryFileToLoad();
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        lib.error = "cannot load the ZIP library " + file + ": " + (why ? why : "unknown reason");
        return lib;
    }
    // The library stays loaded for the rest of the process: archives may be
    // opened again at any time.
#define HW_ZIP_LIBRARY_RESOLVE(name)                                                                   \
    if (lib.error.empty()) {                                                                           \
        dlerror();                                                                                     \
        lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                          \
        if (!lib.name) {                                                                               \
            const char* why = dlerror();                                                               \
            lib.error = "the ZIP library " + file + " lacks " #name ": " + (why ? why : "no such function"); \
        }                                                                                              \
    }
    HW_ZIP_LIBRARY_FUNCTIONS(HW_ZIP_LIBRARY_RESOLVE)
#undef HW_ZIP_LIBRARY_RESOLVE
    return lib;
}

// The library, loaded once by whichever thread uses an archive first; throws
// TZipError (naming the library and the loader's reason) when it cannot be
// loaded whole, so that every archive operation fails before it starts.
const TZipLibrary& zipLibrary()
{
    static const TZipLibrary lib = loadZipLibrary();
    if (!lib.error.empty())
        throw TZipError(lib.error);
    return lib;
}

} // namespace

const char* zipLibraryFileName()
{
    return HW_LIBZIP_SONAME;
}

void setZipLibraryFileForTesting(const char* fileName)
{
    zipLibraryFileToLoad() = fileName;
}

namespace {

QString zipErrorText(const TZipLibrary& z, zip_error_t* err)
{
    return QString::fromLocal8Bit(z.zip_error_strerror(err));
}

// DOS date and time fields of a local date-time (two-second steps, 1980 to 2107).
void toDosTime(const QDateTime& t, zip_uint16_t& dtime, zip_uint16_t& ddate)
{
    const QDate d = t.date();
    const QTime c = t.time();
    const int year = std::clamp(d.year(), 1980, 2107);
    dtime = static_cast<zip_uint16_t>((c.hour() << 11) | (c.minute() << 5) | (c.second() / 2));
    ddate = static_cast<zip_uint16_t>(((year - 1980) << 9) | (d.month() << 5) | d.day());
}

} // namespace

bool isSafeZipEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() > 1 && name[1] == QLatin1Char(':'))
        return false;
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
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ static_cast<quint8>(ch)) & 0xFFu] ^ (c >> 8);
    return ~c;
}

// Opens an archive held in memory for reading; throws TZipError when it is not one.
zip_t* openArchiveForReading(const TZipLibrary& z, const QByteArray& archive)
{
    if (archive.isEmpty())
        throw TZipError("not a readable ZIP archive: no data");
    zip_error_t err;
    z.zip_error_init(&err);
    zip_source_t* src = z.zip_source_buffer_create(archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &err);
    if (!src) {
        const QString msg = zipErrorText(z, &err);
        z.zip_error_fini(&err);
        throw TZipError(msg.toStdString());
    }
    zip_t* za = z.zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        const QString msg = zipErrorText(z, &err);
        z.zip_error_fini(&err);
        z.zip_source_free(src);
        throw TZipError(("not a readable ZIP archive: " + msg).toStdString());
    }
    return za;
}

} // namespace

QByteArray zipEntries(const std::vector<TZipEntry>& entries)
{
    const TZipLibrary& z = zipLibrary();
    zip_error_t err;
    z.zip_error_init(&err);
    // The archive is written into a growing in-memory source.
    zip_source_t* src = z.zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!src) {
        const QString msg = zipErrorText(z, &err);
        z.zip_error_fini(&err);
        throw TZipError(msg.toStdString());
    }
    z.zip_source_keep(src);
    zip_t* za = z.zip_open_from_source(src, ZIP_TRUNCATE, &err);
    if (!za) {
        const QString msg = zipErrorText(z, &err);
        z.zip_error_fini(&err);
        z.zip_source_free(src);
        throw TZipError(msg.toStdString());
    }
    for (const TZipEntry& e : entries) {
        if (e.name.endsWith(QLatin1Char('/'))) {
            const QByteArray dirName = e.name.toUtf8();
            const zip_int64_t idx = z.zip_dir_add(za, dirName.constData(), ZIP_FL_ENC_UTF_8);
            if (idx < 0) {
                const QString msg = QString::fromLocal8Bit(z.zip_strerror(za));
                z.zip_discard(za);
                z.zip_source_free(src);
                throw TZipError(msg.toStdString());
            }
            if (e.modified.isValid()) {
                zip_uint16_t dtime = 0, ddate = 0;
                toDosTime(e.modified, dtime, ddate);
                z.zip_file_set_dostime(za, static_cast<zip_uint64_t>(idx), dtime, ddate, 0);
            }
            continue;
        }
        // libzip reads the data when the archive is closed: give it a copy it
        // owns. An empty entry needs no buffer (libzip would not free one).
        void* copy = e.data.isEmpty() ? nullptr : malloc(static_cast<size_t>(e.data.size()));
        if (!copy && !e.data.isEmpty()) {
            z.zip_discard(za);
            z.zip_source_free(src);
            throw TZipError("out of memory");
        }
        if (copy)
            memcpy(copy, e.data.constData(), static_cast<size_t>(e.data.size()));
        zip_source_t* es = z.zip_source_buffer(za, copy, static_cast<zip_uint64_t>(e.data.size()), 1);
        if (!es) {
            free(copy);
            z.zip_discard(za);
            z.zip_source_free(src);
            throw TZipError("cannot add an entry to the archive");
        }
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t idx = z.zip_file_add(za, name.constData(), es, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            z.zip_source_free(es);
            const QString msg = QString::fromLocal8Bit(z.zip_strerror(za));
            z.zip_discard(za);
            z.zip_source_free(src);
            throw TZipError(msg.toStdString());
        }
        z.zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
        if (e.modified.isValid()) {
            zip_uint16_t dtime = 0, ddate = 0;
            toDosTime(e.modified, dtime, ddate);
            z.zip_file_set_dostime(za, static_cast<zip_uint64_t>(idx), dtime, ddate, 0);
        }
    }
    if (z.zip_close(za) < 0) {
        const QString msg = QString::fromLocal8Bit(z.zip_strerror(za));
        z.zip_discard(za);
        z.zip_source_free(src);
        throw TZipError(msg.toStdString());
    }
    QByteArray out;
    if (z.zip_source_open(src) == 0) {
        z.zip_source_seek(src, 0, SEEK_END);
        const zip_int64_t size = z.zip_source_tell(src);
        z.zip_source_seek(src, 0, SEEK_SET);
        if (size > 0) {
            out.resize(static_cast<qsizetype>(size));
            const zip_int64_t got = z.zip_source_read(src, out.data(), static_cast<zip_uint64_t>(size));
            if (got != size)
                out.clear();
        }
        z.zip_source_close(src);
    }
    z.zip_source_free(src);
    if (out.isEmpty())
        throw TZipError("cannot read back the written archive");
    return out;
}

std::vector<TZipEntry> unzipEntries(const QByteArray& archive)
{
    const TZipLibrary& z = zipLibrary();
    zip_t* za = openArchiveForReading(z, archive);
    std::vector<TZipEntry> out;
    const zip_int64_t n = z.zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        z.zip_stat_init(&st);
        if (z.zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
            z.zip_discard(za);
            throw TZipError("damaged ZIP entry");
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if (!isSafeZipEntryName(name)) {
            z.zip_discard(za);
            throw TZipError(("unsafe entry name in ZIP archive: " + name).toStdString());
        }
        if (st.size > static_cast<zip_uint64_t>(1) << 31) {
            z.zip_discard(za);
            throw TZipError("ZIP entry too large");
        }
        zip_file_t* zf = z.zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!zf) {
            z.zip_discard(za);
            throw TZipError("cannot open a ZIP entry");
        }
        QByteArray data;
        data.resize(static_cast<qsizetype>(st.size));
        const zip_int64_t got = st.size ? z.zip_fread(zf, data.data(), st.size) : 0;
        z.zip_fclose(zf);
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
            z.zip_discard(za);
            throw TZipError("damaged ZIP entry data");
        }
        out.push_back({name, data});
    }
    z.zip_discard(za);
    return out;
}

QByteArray toBase64(const QByteArray& data)
{
    return data.toBase64();
}

QByteArray fromBase64(const QByteArray& text)
{
    auto r = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        throw TZipError("not valid Base64 text");
    return *r;
}

namespace {

quint16 le16(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return static_cast<quint16>(u[0] | (u[1] << 8));
}

quint32 le32(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return static_cast<quint32>(u[0]) | (static_cast<quint32>(u[1]) << 8) | (static_cast<quint32>(u[2]) << 16) |
           (static_cast<quint32>(u[3]) << 24);
}

// An entry's DOS date and time as the library reads them: local time, the
// C library deciding whether summer time applies.
QDateTime fromDosTime(quint16 dtime, quint16 ddate)
{
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_isdst = -1;
    t.tm_year = ((ddate >> 9) & 127) + 1980 - 1900;
    t.tm_mon = ((ddate >> 5) & 15) - 1;
    t.tm_mday = ddate & 31;
    t.tm_hour = (dtime >> 11) & 31;
    t.tm_min = (dtime >> 5) & 63;
    t.tm_sec = (dtime << 1) & 62;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::mktime(&t)));
}

// Lists a plain archive from its central directory without the library, so
// that listing the built-in archives at every start does not load it: one
// disk, no comments, no extra fields, printable ASCII names without repeats,
// no encryption or trailing data descriptors, and each local header agreeing
// with its directory entry and ending before the directory. Anything else
// returns false and the library reads the archive, so that unusual and
// damaged archives get the library's own verdict.
bool listPlainArchive(const QByteArray& archive, std::vector<TZipItem>& items)
{
    constexpr qint64 kEndRecord = 22, kDirEntry = 46, kLocalHeader = 30;
    const char* d = archive.constData();
    const qint64 n = archive.size();
    if (n < kEndRecord)
        return false;
    const char* end = d + n - kEndRecord;
    if (le32(end) != 0x06054b50u || le16(end + 4) != 0 || le16(end + 6) != 0 || le16(end + 20) != 0)
        return false;
    const quint16 count = le16(end + 10);
    const quint32 dirSize = le32(end + 12), dirOffset = le32(end + 16);
    if (count == 0 || count == 0xFFFFu || le16(end + 8) != count || dirSize == 0xFFFFFFFFu ||
        dirOffset == 0xFFFFFFFFu || static_cast<qint64>(dirOffset) + dirSize != n - kEndRecord)
        return false;
    // A large-archive (ZIP64) locator sits just before the end record.
    if (n - kEndRecord >= 20 && le32(end - 20) == 0x07064b50u)
        return false;
    std::vector<TZipItem> out;
    out.reserve(count);
    QSet<QByteArray> names;
    const qint64 dirEnd = static_cast<qint64>(dirOffset) + dirSize;
    qint64 at = dirOffset;
    for (quint16 i = 0; i < count; ++i) {
        if (at + kDirEntry > dirEnd)
            return false;
        const char* c = d + at;
        const quint16 needed = le16(c + 6), flags = le16(c + 8), method = le16(c + 10);
        const quint16 dtime = le16(c + 12), ddate = le16(c + 14);
        const quint32 crc = le32(c + 16), packed = le32(c + 20), size = le32(c + 24);
        const quint16 nameLength = le16(c + 28);
        const quint32 local = le32(c + 42);
        // Encrypted (bit 0), data descriptor (bit 3) or strong encryption (bit 6).
        if (le32(c) != 0x02014b50u || (flags & 0x0049u) || nameLength == 0 || le16(c + 30) != 0 ||
            le16(c + 32) != 0 || le16(c + 34) != 0 || packed == 0xFFFFFFFFu || size == 0xFFFFFFFFu ||
            local == 0xFFFFFFFFu || at + kDirEntry + nameLength > dirEnd)
            return false;
        const QByteArray name(c + kDirEntry, nameLength);
        for (const char ch : name)
            if (static_cast<uchar>(ch) < 0x20 || static_cast<uchar>(ch) > 0x7E)
                return false;
        if (names.contains(name))
            return false;
        names.insert(name);
        if (static_cast<qint64>(local) + kLocalHeader + nameLength + packed > dirOffset)
            return false;
        const char* l = d + local;
        if (le32(l) != 0x04034b50u || le16(l + 4) > needed || le16(l + 6) != flags || le16(l + 8) != method ||
            le16(l + 10) != dtime || le16(l + 12) != ddate || le32(l + 14) != crc || le32(l + 18) != packed ||
            le32(l + 22) != size || le16(l + 26) != nameLength || le16(l + 28) != 0 ||
            std::memcmp(l + kLocalHeader, name.constData(), nameLength) != 0)
            return false;
        TZipItem item;
        item.rawName = name;
        item.isFolder = name.endsWith('/');
        item.modified = fromDosTime(dtime, ddate);
        item.size = size;
        out.push_back(std::move(item));
        at += kDirEntry + nameLength;
    }
    if (at != dirEnd)
        return false;
    items = std::move(out);
    return true;
}

// Opens an archive with the library and lists it; throws TZipError when the
// archive is damaged.
zip_t* openAndListWithLibrary(const TZipLibrary& z, const QByteArray& archive, std::vector<TZipItem>* items)
{
    zip_t* za = openArchiveForReading(z, archive);
    if (!items)
        return za;
    const zip_int64_t n = z.zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        z.zip_stat_init(&st);
        const char* raw = z.zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw || z.zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) {
            z.zip_discard(za);
            throw TZipError("damaged ZIP entry");
        }
        TZipItem item;
        item.rawName = QByteArray(raw);
        item.isFolder = item.rawName.endsWith('/');
        if (st.valid & ZIP_STAT_MTIME)
            item.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime));
        item.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        items->push_back(item);
    }
    return za;
}

} // namespace

std::vector<TZipItem> zipItemsByLibrary(const QByteArray& archive)
{
    const TZipLibrary& z = zipLibrary();
    std::vector<TZipItem> items;
    z.zip_discard(openAndListWithLibrary(z, archive, &items));
    return items;
}

TZipReader::TZipReader(const QByteArray& archive) : FArchive(archive)
{
    if (FArchive.isEmpty())
        throw TZipError("not a readable ZIP archive: no data");
    if (listPlainArchive(FArchive, FItems))
        return; // the library opens it at the first read
    const TZipLibrary& z = zipLibrary();
    FZip = openAndListWithLibrary(z, FArchive, &FItems);
}

TZipReader::~TZipReader()
{
    // An open archive means the library was loaded.
    if (FZip)
        zipLibrary().zip_discard(FZip);
}

QByteArray TZipReader::read(size_t index) const
{
    if (index >= FItems.size())
        throw TZipError("no such ZIP entry");
    const quint64 size = FItems[index].size;
    if (size > static_cast<quint64>(1) << 31)
        throw TZipError("ZIP entry too large");
    const TZipLibrary& z = zipLibrary();
    if (!FZip) {
        // The entries read by index must be the ones listed.
        std::vector<TZipItem> items;
        zip_t* za = openAndListWithLibrary(z, FArchive, &items);
        const bool same = std::equal(items.begin(), items.end(), FItems.begin(), FItems.end(),
                                     [](const TZipItem& a, const TZipItem& b) {
                                         return a.rawName == b.rawName && a.size == b.size;
                                     });
        if (!same) {
            z.zip_discard(za);
            throw TZipError("damaged ZIP archive: its entries read otherwise than they are listed");
        }
        FZip = za;
    }
    zip_file_t* zf = z.zip_fopen_index(FZip, static_cast<zip_uint64_t>(index), 0);
    if (!zf)
        throw TZipError("cannot open a ZIP entry");
    QByteArray data;
    data.resize(static_cast<qsizetype>(size));
    const zip_int64_t got = size ? z.zip_fread(zf, data.data(), size) : 0;
    z.zip_fclose(zf);
    if (got < 0 || static_cast<quint64>(got) != size)
        throw TZipError("damaged ZIP entry data");
    return data;
}

QByteArray toBase64Lines(const QByteArray& data)
{
    const QByteArray flat = data.toBase64();
    constexpr qsizetype kLine = 76;
    QByteArray out;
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
    return zipEntries({{entryName, data}});
}

QByteArray unzipSingleEntry(const QByteArray& archive, qint64 maxBytes)
{
    const TZipLibrary& z = zipLibrary();
    zip_t* za = openArchiveForReading(z, archive);
    // The archive is closed on every way out.
    const auto discard = [&z](zip_t* a) { z.zip_discard(a); };
    const std::unique_ptr<zip_t, decltype(discard)> guard(za, discard);
    const zip_int64_t n = z.zip_get_num_entries(za, 0);
    if (n != 1)
        throw TZipError(QStringLiteral("the archive holds %1 entries, not one").arg(n).toStdString());
    zip_stat_t st;
    z.zip_stat_init(&st);
    if (z.zip_stat_index(za, 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw TZipError("damaged ZIP entry");
    if (maxBytes < 0 || st.size > static_cast<zip_uint64_t>(maxBytes))
        throw TZipError(QStringLiteral("the ZIP entry declares %1 bytes, more than the %2 allowed")
                            .arg(st.size)
                            .arg(maxBytes)
                            .toStdString());
    if (st.size > static_cast<zip_uint64_t>(std::numeric_limits<int>::max()))
        throw TZipError("ZIP entry too large");
    zip_file_t* zf = z.zip_fopen_index(za, 0, 0);
    if (!zf)
        throw TZipError("cannot open a ZIP entry");
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.size));
    const zip_int64_t got = st.size ? z.zip_fread(zf, data.data(), st.size) : 0;
    // The read stops at the declared size: a declaration smaller than the real
    // data shows in the checksum.
    const int closeErr = z.zip_fclose(zf);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size || closeErr != 0 ||
        ((st.valid & ZIP_STAT_CRC) && crc32Of(data) != st.crc))
        throw TZipError("damaged ZIP entry data");
    return data;
}
