#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

// Writes JSON text byte for byte as QJsonDocument::Indented writes the same document,
// without building one: a document of a large file's entries cost several times the
// text itself to build, sort and re-indent. Members come out in the order given, so
// callers give them sorted as QJsonObject keeps them.
class JsonWriter {
public:
    // depth: how deep the first value stands inside a larger document being written.
    explicit JsonWriter(int depth = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // A member's name; its value follows.
    void key(QLatin1StringView name);
    void value(QStringView text);
    void value(qint64 number);
    void value(bool flag);
    // Leaves out the bool and integer overloads' ambiguity for int.
    void value(int number) { value(qint64(number)); }

    // The text written so far, which is then gone from the writer.
    QByteArray take();

    // text as a JSON string, quotes included, escaped as Qt escapes it.
    static void appendString(QByteArray& out, QStringView text);

private:
    // Room for at most n more bytes at the end of the text; done() ends it where writing stopped.
    char* room(qsizetype n);
    void done(char* end);
    // The comma and line break a value needs before it; at most separatorBytes().
    char* beforeValue(char* to);
    qsizetype separatorBytes() const { return 2 + qsizetype(m_depth) * 4; }
    static char* newLine(char* to, int depth);
    static char* writeString(char* to, QStringView text);
    // The most bytes writeString writes for a text of n UTF-16 units, quotes included.
    static qsizetype stringBytes(qsizetype n) { return 6 * n + 2; }

    // The text is the first m_used bytes of m_text; the rest is room.
    QByteArray m_text;
    qsizetype m_used = 0;
    // Per open container, whether it holds a value yet.
    QList<bool> m_filled;
    int m_depth;
    bool m_afterKey = false;
};
