#include "NoticeKeys.h"

#include "platform/Cp932.h"

namespace {
const QByteArray noticePrefix = QByteArrayLiteral("Notice");
}

bool isNoticeKey(const QByteArray& key) {
    return key.startsWith(noticePrefix);
}

std::optional<NoticeLine> noticeFromSectionLine(const QByteArray& line) {
    const qsizetype equals = line.indexOf('=');
    const QByteArray key = equals < 0 ? line : line.left(equals);
    if (!isNoticeKey(key))
        return std::nullopt;
    QByteArray target = key.mid(noticePrefix.size());
    if (target.isEmpty())
        target = QByteArrayLiteral("0");
    return NoticeLine{target, equals < 0 ? QByteArray() : line.mid(equals + 1)};
}

KeyValue noticeKeyAndValue(const QByteArray& target, const QByteArray& message) {
    if (target == "0")
        return {noticePrefix, Cp932::trimmed(message)};
    return {noticePrefix + Cp932::trimmed(target), message};
}
