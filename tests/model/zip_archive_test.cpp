/*
 * Packs entries into a ZIP archive in memory and unpacks them again, expecting equal names, order
 * and bytes, and expecting TZipError for bad Base64, damaged archives and entry names that climb
 * out of the target folder.
 */
#include "model/zip_archive.h"

#include <gtest/gtest.h>

TEST(ZipArchive, RoundTripKeepsNamesOrderAndBytes)
{
    QByteArray big;
    // 7 and 251 share no factor, so the bytes run through all values 0 to 250 before repeating,
    // zero bytes included.
    for (int i = 0; i < 100000; ++i)
        big.append(static_cast<char>(i * 7 % 251));
    const std::vector<TZipEntry> in = {
        {QStringLiteral("project.hwc"), QByteArray("{\"meta\":{}}")},
        {QStringLiteral("images/swatch.png"), big},
        {QString::fromUtf8("\xE9\x9D\xA9/empty.txt"), QByteArray()},
    };
    const QByteArray zip = zipEntries(in);
    ASSERT_TRUE(zip.startsWith("PK"));
    const std::vector<TZipEntry> out = unzipEntries(zip);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].name, in[i].name);
        EXPECT_EQ(out[i].data, in[i].data);
    }
}

TEST(ZipArchive, Base64OfAnArchive)
{
    const QByteArray zip = zipEntries({{QStringLiteral("a.txt"), QByteArray("hello")}});
    const QByteArray text = toBase64(zip);
    EXPECT_EQ(fromBase64(text), zip);
    EXPECT_EQ(unzipEntries(fromBase64(text))[0].data, QByteArray("hello"));
    EXPECT_THROW(fromBase64("not base64 !!"), TZipError);
}

TEST(ZipArchive, DamagedOrUnsafeArchivesAreRefused)
{
    EXPECT_THROW(unzipEntries(QByteArray("PK\x03\x04garbage")), TZipError);
    EXPECT_THROW(unzipEntries(QByteArray()), TZipError);
    QByteArray zip = zipEntries({{QStringLiteral("a.txt"), QByteArray(5000, 'x')}});
    // The half cut off includes the end record, which a reader needs to find the directory.
    zip.truncate(zip.size() / 2);
    EXPECT_THROW(unzipEntries(zip), TZipError);
    // The third name enters one folder but climbs two, so it ends above the root.
    for (const char* name : {"../evil.txt", "/etc/passwd", "a/../../b"}) {
        const QByteArray z = zipEntries({{QString::fromLatin1(name), QByteArray("x")}});
        EXPECT_THROW(unzipEntries(z), TZipError) << name;
    }
}
