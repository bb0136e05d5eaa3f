// The per-user options file the program reads at start.
#include "fuzz_target.h"

#include "ui/ini_file.h"
#include "ui/options_file.h"
#include "model/options.h"

#include <QByteArray>

namespace {

// The options file as the program writes it back over the file it read:
// the read values put into the read document.
QByteArray readAndWriteBack(const QByteArray& bytes)
{
    TIniDocument ini;
    ini.load(bytes);
    THW_Options options;
    TOptionsWindowState state;
    readOptionsDocument(ini, options, state);
    writeOptionsDocument(ini, options, state);
    return ini.toBytes();
}

QByteArray writeFresh(const THW_Options& options, const TOptionsWindowState& state)
{
    TIniDocument ini;
    writeOptionsDocument(ini, options, state);
    return ini.toBytes();
}

} // namespace

HW_FUZZ_TARGET(options_file)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Read as at start: the file's bytes into a document, the document into
    // the options (the file itself is only opened and read whole).
    THW_Options options;
    TOptionsWindowState state;
    {
        TIniDocument ini;
        ini.load(bytes);
        readOptionsDocument(ini, options, state);
    }

    // The values read, written into a fresh file and read again, write the same.
    const QByteArray fresh = writeFresh(options, state);
    {
        TIniDocument ini;
        ini.load(fresh);
        THW_Options o2;
        TOptionsWindowState s2;
        readOptionsDocument(ini, o2, s2);
        HW_FUZZ_CHECK(writeFresh(o2, s2) == fresh);
    }
    // Written back over the file's own lines (unknown keys and sections
    // stay), read and written again: the same bytes.
    const QByteArray back = readAndWriteBack(bytes);
    HW_FUZZ_CHECK(readAndWriteBack(back) == back);
    return 0;
}
