#include "test_support.h"

#include "model/hw_path.h"
#include "model/shape_list.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <map>

QString fixturePath(const QString& name)
{
    return QDir(QStringLiteral(HW_FIXTURES_DIR)).filePath(name);
}

::testing::AssertionResult shapeIdsAreDistinct(const TShapeList& doc)
{
    std::map<int, int> count;
    for (const THW_Path* p : doc.shapes())
        ++count[p->ID()];
    for (const auto& [id, n] : count)
        if (n > 1)
            return ::testing::AssertionFailure() << n << " shapes carry the ID " << id;
    return ::testing::AssertionSuccess();
}

bool writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

CommaLocaleScope::CommaLocaleScope()
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    FOldC = old ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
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
        if (!extraIni.contains("[Demo]"))
            ini += "\r\n[Demo]\r\nLoadAtStartup=0\r\n";
        FReady = f.write(ini) > 0;
        f.close();
    }
}

TAcceptedUserFolder::~TAcceptedUserFolder()
{
    qputenv("XDG_DATA_HOME", FOldData);
}
