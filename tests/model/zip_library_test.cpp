// The ZIP library is loaded at the first archive use, and its absence is an
// archive error, not a crash. Each case runs in a fresh copy of the test
// program (gtest's "threadsafe" death-test style re-runs the executable), so
// that no earlier test has loaded the library yet.
#include "model/zip_archive.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One deflated entry "note.txt" holding "stitch line", written for these tests.
const char kNoteArchiveBase64[] =
    "UEsDBBQAAAAIAIMYIljIl1dEDQAAAAsAAAAIAAAAbm90ZS50eHQrLsksSc5QyMnMSwUAUEsBAhQDFAAAAAgAgxgiWMiXV0QNAAAACwAAAAgAAAAA"
    "AAAAAAAAAIABAAAAAG5vdGUudHh0UEsFBgAAAAABAAEANgAAADMAAAAAAA==";

bool zipLibraryLoaded()
{
    void* h = dlopen(zipLibraryFileName(), RTLD_LAZY | RTLD_NOLOAD);
    if (h)
        dlclose(h); // drops only the reference RTLD_NOLOAD added
    return h != nullptr;
}

[[noreturn]] void failChild(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
}

} // namespace

TEST(ZipLibraryDeathTest, TheLibraryLoadsAtTheFirstArchiveUseAndNotBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (zipLibraryLoaded())
                failChild("the ZIP library was loaded before any archive was used");
            const QByteArray archive = fromBase64(kNoteArchiveBase64);
            if (zipLibraryLoaded())
                failChild("Base64 text loaded the ZIP library");
            if (unzipSingleEntry(archive, 1000) != QByteArray("stitch line"))
                failChild("the entry read back differs");
            if (!zipLibraryLoaded())
                failChild("the ZIP library is not loaded after an archive was read");
            const QByteArray again = zipSingleEntry(QStringLiteral("b.txt"), QByteArray("awl"));
            if (unzipSingleEntry(again, 100) != QByteArray("awl"))
                failChild("a second archive does not round-trip");
            std::fprintf(stderr, "checked\n");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "checked");
}

TEST(ZipLibraryDeathTest, AMissingLibraryFailsEveryArchiveOperationNamingTheLibrary)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const char* missing = "libhw_missing_zip_library.so.7";
            setZipLibraryFileForTesting(missing);
            const QByteArray archive = fromBase64(kNoteArchiveBase64);
            const auto expectRefused = [&](const char* what, auto&& op) {
                try {
                    op();
                } catch (const TZipError& e) {
                    const std::string msg = e.what();
                    if (msg.find(missing) == std::string::npos || msg.find("cannot load") == std::string::npos)
                        failChild(std::string(what) + ": the message does not name the library: " + msg);
                    std::fprintf(stderr, "%s refused: %s\n", what, msg.c_str());
                    return;
                }
                failChild(std::string(what) + " succeeded without the ZIP library");
            };
            expectRefused("writing", [&] { zipSingleEntry(QStringLiteral("a.txt"), QByteArray("x")); });
            expectRefused("writing entries", [&] { zipEntries({{QStringLiteral("a/"), {}}}); });
            expectRefused("reading one entry", [&] { unzipSingleEntry(archive, 1000); });
            expectRefused("reading every entry", [&] { unzipEntries(archive); });
            expectRefused("reading by index", [&] { TZipReader(archive).read(0); });
            // A second attempt reports the same, without a crash.
            expectRefused("reading again", [&] { unzipEntries(archive); });
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "writing refused: cannot load the ZIP library libhw_missing_zip_library\\.so\\.7: .*"
        "libhw_missing_zip_library\\.so\\.7: cannot open shared object file");
}
