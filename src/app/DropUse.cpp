/*
 * Classes a dropped path by its ending alone, without opening the file.
 */
#include "DropUse.h"

DropUse dropUse(const QString& path, bool overSoftEditor) {
    if (path.endsWith(QStringLiteral(".inf"), Qt::CaseInsensitive))
        return DropUse::Open;
    return overSoftEditor ? DropUse::AutoFill : DropUse::None;
}
