/*
 * Converts between native path bytes and QString paths without losing a byte. Valid UTF-8 decodes
 * normally, each other byte becomes U+DC80..U+DCFF (0xDC00 plus the byte), and toNative reverses
 * this. shown makes such parts readable, trying code page 932 first and falling back to \xNN
 * escapes. recovered rebuilds a path that Qt decoded with U+FFFD by finding the matching directory
 * entry one folder at a time.
 */
#include "FilePath.h"

#include "Cp932.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <optional>

namespace FilePath {

namespace {

// Only bytes of 0x80 and up are kept, so kept characters fall in 0xDC80..0xDCFF, the range
// isKeptByte tests; the byte 0x82 becomes U+DC82.
constexpr char16_t kKeptByteBase = 0xDC00;

bool isKeptByte(QChar c) {
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at bytes[i], or 0 when it starts none: no
// overlong forms, no surrogates, nothing above U+10FFFF.
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype i) {
    const auto at = [&bytes](qsizetype k) { return uchar(bytes[k]); };
    const uchar lead = at(i);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    // E0 needs a second byte from A0 (no overlong forms), ED stops at 9F (no surrogates), F0
    // starts at 90 (no overlong forms) and F4 stops at 8F (nothing above U+10FFFF); C0, C1, F5..FF
    // and bare continuation bytes reach the else branch.
    uchar low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off at the end counts as invalid, so only its lead byte is kept and the bytes
    // after it are examined afresh.
    if (i + length > bytes.size() || at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// The one name in the folder that Qt gives as decoded, if there is exactly one.
std::optional<QByteArray> nameDecodedAs(const QByteArray& folder, const QString& decoded) {
    // If opendir fails and returns null, the loop ends at once and nothing is found; unique_ptr
    // calls closedir only on a non-null handle.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.constData()), ::closedir);
    std::optional<QByteArray> found;
    while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
        if (QFile::decodeName(entry->d_name) != decoded)
            continue;
        // Two entries that decode alike cannot be told apart, so neither is chosen.
        if (found)
            return std::nullopt;
        found = QByteArray(entry->d_name);
    }
    return found;
}

// One part between slashes, with kept bytes in it, made readable.
QString shownPart(const QString& part) {
    // If the part's bytes are valid code page 932 they show as that text; otherwise each kept byte
    // is escaped as \x and its uppercase hex, so U+DC82 shows as "\x82".
    const QString cp932 = Cp932::toUnicode(toNative(part));
    if (!cp932.contains(QChar(0xFFFD)))
        return cp932;
    QString text;
    for (QChar c : part) {
        if (isKeptByte(c))
            text += QStringLiteral("\\x") + QString::number(c.unicode() - kKeptByteBase, 16).toUpper();
        else
            text += c;
    }
    return text;
}

} // namespace

QString fromNative(QByteArrayView bytes) {
    QString path;
    path.reserve(bytes.size());
    qsizetype validFrom = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = utf8SequenceAt(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        // The valid run before the bad byte is flushed first, then the byte itself goes in as one
        // kept character.
        path += QString::fromUtf8(bytes.sliced(validFrom, i - validFrom));
        path += QChar(char16_t(kKeptByteBase + uchar(bytes[i])));
        validFrom = ++i;
    }
    path += QString::fromUtf8(bytes.sliced(validFrom));
    return path;
}

QByteArray toNative(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype textFrom = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // A low surrogate after a high one is half of a real character.
        if (!isKeptByte(path[i]) || (i > 0 && path[i - 1].isHighSurrogate()))
            continue;
        // The text before the kept character goes as UTF-8, the kept character as its one byte:
        // "a", U+DC82, "b" gives 61 82 62.
        bytes += QStringView(path).sliced(textFrom, i - textFrom).toUtf8();
        bytes += char(path[i].unicode() - kKeptByteBase);
        textFrom = i + 1;
    }
    bytes += QStringView(path).sliced(textFrom).toUtf8();
    return bytes;
}

QString shown(const QString& text) {
    // A path with no kept bytes comes back unchanged; otherwise only the parts that hold one are
    // rewritten, and the slashes are kept.
    if (std::none_of(text.begin(), text.end(), isKeptByte))
        return text;
    QStringList parts = text.split(QLatin1Char('/'));
    for (QString& part : parts) {
        if (std::any_of(part.begin(), part.end(), isKeptByte))
            part = shownPart(part);
    }
    return parts.join(QLatin1Char('/'));
}

QString recovered(const QString& qtPath) {
    if (!qtPath.contains(QChar(0xFFFD)))
        return qtPath;
    const QStringList parts = qtPath.split(QLatin1Char('/'));
    QByteArray path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray part = toNative(parts[i]);
        if (parts[i].contains(QChar(0xFFFD))) {
            // A relative path's first part is looked up in "."; an absolute path has an empty
            // first part, so the next part is looked up in "/". Later parts use the bytes built so
            // far, so "x/y" looks up y in "x".
            const QByteArray folder = i == 0 ? QByteArray(".") : (path.isEmpty() ? QByteArray("/") : path);
            // With no matching entry, or more than one, the part stays as toNative of the decoded
            // text, U+FFFD included.
            if (const std::optional<QByteArray> name = nameDecodedAs(folder, parts[i]))
                part = *name;
        }
        path += (i > 0 ? QByteArray("/") : QByteArray()) + part;
    }
    // Returned in fromNative form, so bytes of a recovered name that are not UTF-8 come back as
    // kept characters.
    return fromNative(path);
}

QString folderOf(const QString& path) {
    // "/a/b" gives "/a", "/a" gives "/", and "name" gives an empty folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace FilePath
