#pragma once

#include <QByteArray>

// Every CR LF pair becomes "#r"; a lone CR or LF stays.
QByteArray EncodeLineBreaks(const QByteArray& text);
// Every "#r" or "#R" becomes CR LF, scanning once from the left without overlap.
QByteArray DecodeLineBreaks(const QByteArray& text);
