#include "IniNames.h"

namespace IniNames {

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QByteArray fold(QByteArrayView name) {
    QByteArray folded = trimmed(name).toByteArray();
    for (qsizetype i = 0; i < folded.size(); ++i) {
        char& c = folded[i];
        if (isLeadByte(c))
            ++i;
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

} // namespace IniNames
