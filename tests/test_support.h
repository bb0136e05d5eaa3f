#pragma once
// Helpers shared by the tests.
#include <QString>
#include <clocale>
#include <string>

// Path of a file under tests/fixtures.
QString fixturePath(const QString& name);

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
