#include "IniFuzzInput.h"

#include <QVarLengthArray>
#include <cstdlib>
#include <span>

namespace {

bool isLeadByte(uchar c) {
    return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
}

bool isTrailByte(uchar c) {
    return (c >= 0x40 && c <= 0x7e) || (c >= 0x80 && c <= 0xfc);
}

// The input cut into code page 932 characters: a lead byte with its trail byte is one,
// any other byte is one by itself; a lead byte without a trail is dropped. Views into
// the input: the harnesses run thousands of times a second, and allocations under the
// sanitizers cost more than the rules they feed.
QVarLengthArray<QByteArrayView, 64> characters(QByteArrayView bytes) {
    QVarLengthArray<QByteArrayView, 64> result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!isLeadByte(uchar(bytes[i]))) {
            result.append(bytes.sliced(i, 1));
        } else if (i + 1 < bytes.size() && isTrailByte(uchar(bytes[i + 1]))) {
            result.append(bytes.sliced(i, 2));
            ++i;
        }
    }
    return result;
}

// Whole characters up to limit bytes.
template <typename Characters> QByteArray joined(const Characters& characters, qsizetype limit) {
    QByteArray text;
    for (QByteArrayView character : characters) {
        if (text.size() + character.size() > limit)
            break;
        text += character;
    }
    return text;
}

} // namespace

void IniFuzzInput::check(bool condition) {
    if (!condition)
        std::abort();
}

QByteArray IniFuzzInput::saneName(QByteArrayView bytes) {
    QVarLengthArray<QByteArrayView, 64> kept;
    for (QByteArrayView character : characters(bytes)) {
        const auto first = uchar(character[0]);
        const auto last = uchar(character.back());
        const bool bracket = last == '[' || last == ']';
        if (character.size() == 2 ? !bracket
                                  : (first > ' ' && first < 0x7f && first != '=' && first != ';' && !bracket) ||
                                        (first >= 0xa1 && first <= 0xdf))
            kept.append(character);
    }
    QByteArray name = joined(kept, 16);
    // Written first in a file, a name starting with the UTF-8 mark would make it UTF-8.
    while (name.startsWith("\xEF\xBB\xBF"))
        name.remove(0, 3);
    return name;
}

QByteArray IniFuzzInput::saneValue(QByteArrayView bytes) {
    QVarLengthArray<QByteArrayView, 64> kept;
    for (QByteArrayView character : characters(bytes))
        if (character != "\r" && character != "\n")
            kept.append(character);
    const auto trimmable = [](QByteArrayView character) {
        const auto c = uchar(character[0]);
        return character.size() == 1 && (c <= ' ' || c == '"' || c == '\'');
    };
    qsizetype begin = 0;
    qsizetype end = kept.size();
    while (end > begin && trimmable(kept[end - 1]))
        --end;
    while (begin < end && trimmable(kept[begin]))
        ++begin;
    return joined(std::span(kept.data() + begin, size_t(end - begin)), 64);
}
