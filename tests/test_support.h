#pragma once
// Helpers shared by the tests.
#include <QByteArray>
#include <QString>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

class TShapeList;

// Path of a file under tests/fixtures.
QString fixturePath(const QString& name);

// Success when no two shapes of the document carry one ID; otherwise the
// failure names the ID and how many shapes share it.
::testing::AssertionResult shapeIdsAreDistinct(const TShapeList& doc);

// Writes the bytes as the whole file; false when it could not be written.
bool writeTestFile(const QString& path, const QByteArray& bytes);

// Switches the C library's and Qt's default locale to one whose decimal
// separator is a comma for the lifetime of the object.
class CommaLocaleScope {
public:
    CommaLocaleScope();
    ~CommaLocaleScope();
    bool active() const { return FActive; }

private:
    bool FActive = false;
    std::string FOldC;
};

#include <QByteArray>
#include <QTemporaryDir>

// A per-user folder of its own for one test, whose options file records the
// terms of use as accepted (as a user who accepted would have it), so that the
// main window starts without its start-up gate. `extraIni` is appended to the
// options file. The previous XDG_DATA_HOME comes back at destruction.
class TAcceptedUserFolder {
public:
    explicit TAcceptedUserFolder(const QByteArray& extraIni = QByteArray());
    ~TAcceptedUserFolder();
    QString path() const { return FHome.path(); }
    bool ready() const { return FReady; }

private:
    QTemporaryDir FHome;
    QByteArray FOldData;
    bool FReady = false;
};

#include <vector>

// Files that are no files to read, made in `dir`: a pipe nobody writes to, a
// link to /dev/zero, a folder, and a sparse file one byte over `limit` (it
// takes no room on the disk), each named after its kind with the extension
// `ext`. `says` is what a refusal of it tells. Empty where there are no pipes.
struct THostileFile {
    QString path;
    const char* says;
};
std::vector<THostileFile> makeHostileFiles(const QString& dir, const QString& ext, qint64 limit);

// True when the text is made only of words every language writes the same way
// (units, names of file formats, programs, sites and currencies, key names)
// and of digits and punctuation: such a text needs no phrase of its own.
bool isLanguageNeutral(const QString& text);
