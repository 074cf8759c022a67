/*
 * Maps notice keys to target builds and back. "Notice" plus a suffix names the target, the bare
 * key stands for target "0", and saving reverses this mapping.
 */
#include "NoticeKeys.h"

#include "platform/Cp932.h"

namespace {
const QByteArray noticePrefix = QByteArrayLiteral("Notice");
}

bool isNoticeKey(const QByteArray& key) {
    return key.startsWith(noticePrefix);
}

QByteArray noticeTarget(const QByteArray& key) {
    // "Notice12" gives "12", while "Notice" leaves nothing and gives "0".
    const QByteArray target = key.mid(noticePrefix.size());
    return target.isEmpty() ? QByteArrayLiteral("0") : target;
}

std::optional<qint32> noticeTargetBuild(const QByteArray& target) {
    if (target.isEmpty())
        return 0;
    bool ok = false;
    const qint32 build = target.toInt(&ok, 10);
    // The round trip through QByteArray::number refuses forms that toInt accepts, for example
    // "012", which reads as 12 but prints as "12".
    if (!ok || QByteArray::number(build) != target)
        return std::nullopt;
    return build;
}

std::optional<NoticeLine> noticeFromSectionLine(const QByteArray& line) {
    const qsizetype equals = line.indexOf('=');
    // A line without "=" is all key, and its message is empty.
    const QByteArray key = equals < 0 ? line : line.left(equals);
    if (!isNoticeKey(key))
        return std::nullopt;
    return NoticeLine{noticeTarget(key), equals < 0 ? QByteArray() : line.mid(equals + 1)};
}

KeyValue noticeKeyAndValue(const QByteArray& target, const QByteArray& message) {
    // Only the exact target "0" maps back to the bare key, so "Notice0" is saved as "Notice".
    if (target == "0")
        return {noticePrefix, Cp932::trimmed(message)};
    return {noticePrefix + Cp932::trimmed(target), message};
}
