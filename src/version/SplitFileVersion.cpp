/*
 * Splits a dotted FileVersion into a display version and a build by cutting fields from the front
 * of a copy.
 */
#include "SplitFileVersion.h"

#include "platform/Cp932.h"

namespace {

// Positions count from 1 and 0 means "none", so that the rule's steps read as written.
qsizetype dotPosition(const QByteArray& v) {
    return v.indexOf('.') + 1;
}

QByteArray firstBytes(const QByteArray& v, qsizetype n) {
    return n < 1 ? QByteArray() : v.left(n);
}

void deleteBytes(QByteArray& v, qsizetype position, qsizetype n) {
    if (position < 1 || position > v.size() || n < 1)
        return;
    v.remove(position - 1, n);
}

} // namespace

SplitVersion SplitFileVersion(const QByteArray& fileVersion, const QByteArray& prefix) {
    QByteArray v = fileVersion;
    const qsizetype p = dotPosition(v);
    const QByteArray major = firstBytes(v, p - 1);
    deleteBytes(v, 1, p);
    deleteBytes(v, dotPosition(v), 1);
    const QByteArray minor = firstBytes(v, dotPosition(v) - 1);
    const QByteArray display = Cp932::trimmed(prefix + major + '.' + minor);
    deleteBytes(v, 1, dotPosition(v));
    return {display, v};
}
