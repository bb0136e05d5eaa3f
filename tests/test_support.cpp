/*
 * Supplies the surroundings tests run in: fixture paths, written files, a foreign locale, a
 * private user folder and paths that cannot be read as ordinary files. The two scope classes
 * change state of the whole process in their constructors and undo it in their destructors, so an
 * object has to outlive the code it is meant to affect.
 */
#include "test_support.h"

#include "model/hw_path.h"
#include "model/shape_list.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <map>

QString fixturePath(const QString& name)
{
    // HW_FIXTURES_DIR has to be a string literal set by the build. The path is only put together;
    // whether the file exists is not checked.
    return QDir(QStringLiteral(HW_FIXTURES_DIR)).filePath(name);
}

::testing::AssertionResult shapeIdsAreDistinct(const TShapeList& doc)
{
    std::map<int, int> count;
    for (const THW_Path* p : doc.shapes())
        ++count[p->ID()];
    // The map is ordered, so the lowest shared ID is reported: IDs 5, 5, 2, 2 give "2 shapes carry
    // the ID 2".
    for (const auto& [id, n] : count)
        if (n > 1)
            return ::testing::AssertionFailure() << n << " shapes carry the ID " << id;
    return ::testing::AssertionSuccess();
}

bool writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed write returns -1 and a partial one a smaller count, so both give false. An empty
    // array gives true and leaves an empty file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

CommaLocaleScope::CommaLocaleScope()
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the pointer.
    FOldC = old ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
        // setlocale returns null for a locale that is not installed, so the first available name
        // wins.
        if (std::setlocale(LC_NUMERIC, name)) {
            FActive = true;
            break;
        }
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

CommaLocaleScope::~CommaLocaleScope()
{
    std::setlocale(LC_NUMERIC, FOldC.c_str());
    QLocale::setDefault(QLocale::c());
}

#include <QFile>

TAcceptedUserFolder::TAcceptedUserFolder(const QByteArray& extraIni)
{
    FOldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", FHome.path().toUtf8());
    const QString dir = QDir(FHome.path()).filePath(QStringLiteral("hidewright_cad"));
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(QStringLiteral("hw_options.ini")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // A user who accepted the terms and turned the demo at start-up off,
        // unless the test says otherwise.
        QByteArray ini = "[Version]\r\nLastLicVer=20240908\r\n[General]\r\nLangID=en\r\n" + extraIni;
        // A [Demo] section in extraIni replaces the default one. Lines of extraIni ahead of its
        // first section header fall under [General].
        if (!extraIni.contains("[Demo]"))
            ini += "\r\n[Demo]\r\nLoadAtStartup=0\r\n";
        FReady = f.write(ini) > 0;
        f.close();
    }
}

TAcceptedUserFolder::~TAcceptedUserFolder()
{
    // Runs before FHome is destroyed, so the variable no longer names the folder when that is
    // removed.
    qputenv("XDG_DATA_HOME", FOldData);
}

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

std::vector<THostileFile> makeHostileFiles(const QString& dir, const QString& ext, qint64 limit)
{
    std::vector<THostileFile> out;
#ifdef Q_OS_UNIX
    const QDir d(dir);
    const QString fifo = d.filePath(QStringLiteral("pipe.") + ext);
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    out.push_back({fifo, "is a pipe"});
    const QString zero = d.filePath(QStringLiteral("zero.") + ext);
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    out.push_back({zero, "is a device"});
    const QString folder = d.filePath(QStringLiteral("folder.") + ext);
    EXPECT_TRUE(QDir().mkpath(folder));
    out.push_back({folder, "is a folder"});
    const QString huge = d.filePath(QStringLiteral("huge.") + ext);
    EXPECT_TRUE(writeTestFile(huge, QByteArray()));
    // resize works on an existing file, hence the empty one written first.
    EXPECT_TRUE(QFile::resize(huge, limit + 1));
    out.push_back({huge, "is larger than"});
#else
    Q_UNUSED(dir);
    Q_UNUSED(ext);
    Q_UNUSED(limit);
#endif
    return out;
}

#include <QRegularExpression>

bool isLanguageNeutral(const QString& text)
{
    // The word boundaries keep longer words whole: "mmm" stays and counts as letters, and so does
    // "5mm", since a digit and a letter have no boundary between them. "5 mm" is neutral.
    static const QRegularExpression neutral(
        QStringLiteral("\\b(mm|in|dpi|DPI|OK|SVG|DXF|PDF|CAD|FAQ|URL|Hidewright|X|Y|XY|Bitcoin|Ethereum|Ripple|"
                       "Stellar|Twitter|YouTube|Windows|macOS|Microsoft|v|Ctrl|CTRL|Alt|Esc|ESC)\\b"));
    QString rest = text;
    rest.remove(neutral);
    for (const QChar c : rest)
        if (c.isLetter())
            return false;
    return true;
}
