#pragma once

#include <QByteArray>
#include <optional>

// A notice of a soft entry: the target build ("0" for any build) and the message.
struct NoticeLine {
    QByteArray target;
    QByteArray message;
};

struct KeyValue {
    QByteArray key;
    QByteArray value;
};

// Keys that begin with "Notice" in exactly this case.
bool isNoticeKey(const QByteArray& key);

// From one "key=value" line of a section: the notice it holds, or nothing when the
// key is not a notice key. The message is everything after the first "=".
std::optional<NoticeLine> noticeFromSectionLine(const QByteArray& line);

// The key and value a notice row is saved as: target "0" goes to "Notice" with the
// message trimmed; any other target X to "Notice" + trimmed X, message unchanged.
KeyValue noticeKeyAndValue(const QByteArray& target, const QByteArray& message);
