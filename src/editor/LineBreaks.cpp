/*
 * Escapes CR LF pairs as "#r" and decodes them back, byte by byte, so a memo's line breaks fit on
 * one line of the file.
 */
#include "LineBreaks.h"

QByteArray EncodeLineBreaks(const QByteArray& text) {
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The pair is taken together, so "\r\r\n" encodes as "\r#r".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result.append("#r");
            ++i;
        } else {
            result.append(text[i]);
        }
    }
    return result;
}

QByteArray DecodeLineBreaks(const QByteArray& text) {
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Not a strict inverse of encoding: a "#r" or "#R" that was already in the text also
        // becomes CR LF.
        if (text[i] == '#' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'R')) {
            result.append("\r\n");
            ++i;
        } else {
            result.append(text[i]);
        }
    }
    return result;
}
