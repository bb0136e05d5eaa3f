/*
 * Forwards a whole-file write to saveFileAtomically and, on failure, puts the path before the
 * reason.
 */
#include "model/atomic_file.h"

#include "model/save_file.h"

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QString reason;
    if (saveFileAtomically(path, bytes, &reason))
        return true;
    // A null `error` is allowed; the caller then learns of the failure from the return value
    // alone.
    if (error)
        *error = QStringLiteral("%1\n%2").arg(path, reason);
    return false;
}
