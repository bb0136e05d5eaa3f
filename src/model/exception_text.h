#pragma once
// The reason an exception gives, for a failure told to the user where the
// exception must go no further (the end of a writer thread).
#include <QString>

#include <exception>
#include <new>

// The text of the exception being handled; call it in a catch block only.
inline QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory.");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unexpected failure.");
    }
}
