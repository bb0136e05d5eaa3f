#pragma once
// Whole-file writes that never leave a half-written file behind.
#include <QByteArray>
#include <QString>

// Writes the bytes through a temporary file that replaces the target only when
// complete, so a failed write leaves the old file whole. False with `error`
// naming the file and the system's reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error);
