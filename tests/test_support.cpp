#include "test_support.h"

#include <QDir>
#include <QLocale>

QString fixturePath(const QString& name)
{
    return QDir(QStringLiteral(HW_FIXTURES_DIR)).filePath(name);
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
