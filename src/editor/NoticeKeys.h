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

// The target build of a notice key: the rest of its name after "Notice", or "0" when
// nothing follows (the key Notice itself).
QByteArray noticeTarget(const QByteArray& key);

// Who a notice reaches by its target build: 0 for every build ("0", as the key Notice
// and Notice0 give, or an empty target, which is saved as Notice), the build for a build
// number written as a build field writes one (decimal, no leading zero, "-" for a build
// below 0), nothing for any other target ("abc", "0x10", "012"), which reaches nobody.
std::optional<qint32> noticeTargetBuild(const QByteArray& target);

// From one "key=value" line of a section: the notice it holds, or nothing when the
// key is not a notice key. The message is everything after the first "=".
std::optional<NoticeLine> noticeFromSectionLine(const QByteArray& line);

// The key and value a notice row is saved as: target "0" goes to "Notice" with the
// message trimmed; any other target X to "Notice" + trimmed X, message unchanged.
KeyValue noticeKeyAndValue(const QByteArray& target, const QByteArray& message);
