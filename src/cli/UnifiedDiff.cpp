#include "UnifiedDiff.h"

#include "cli/CliText.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"

#include <QList>
#include <algorithm>

namespace {

constexpr qsizetype context = 3;
// Beyond this many cells the middle is shown as removed and added whole, not matched
// line by line: still a true diff, and a bounded cost.
constexpr qsizetype maxTableCells = 4 * 1024 * 1024;

// Lines with their endings, split where the profile reader splits them: LF, CR LF, lone CR.
QList<QByteArrayView> linesOf(const QByteArray& bytes) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        lines << QByteArrayView(bytes).sliced(start, i + 1 - start);
        start = i + 1;
    }
    if (start < bytes.size())
        lines << QByteArrayView(bytes).sliced(start);
    return lines;
}

enum class Op { Same, Removed, Added };
struct Step {
    Op op;
    qsizetype line; // in before for Same and Removed, in after for Added
};

QList<Step> steps(const QList<QByteArrayView>& a, const QList<QByteArrayView>& b) {
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const qsizetype n = a.size() - head - tail;
    const qsizetype m = b.size() - head - tail;

    QList<Step> out;
    for (qsizetype i = 0; i < head; ++i)
        out << Step{Op::Same, i};
    if (n > 0 && m > 0 && (n + 1) * (m + 1) <= maxTableCells) {
        // Longest common subsequence of the middle, walked from its start.
        QList<quint32> lcs((n + 1) * (m + 1), 0);
        auto at = [&](qsizetype i, qsizetype j) -> quint32& { return lcs[i * (m + 1) + j]; };
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        qsizetype i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                out << Step{Op::Same, head + i};
                ++i, ++j;
            } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
                out << Step{Op::Removed, head + i++};
            } else {
                out << Step{Op::Added, head + j++};
            }
        }
    } else {
        for (qsizetype i = 0; i < n; ++i)
            out << Step{Op::Removed, head + i};
        for (qsizetype j = 0; j < m; ++j)
            out << Step{Op::Added, head + j};
    }
    for (qsizetype i = a.size() - tail; i < a.size(); ++i)
        out << Step{Op::Same, i};
    return out;
}

QString range(qsizetype start, qsizetype count) {
    // As diff writes it: an empty range names the line before it.
    if (count == 1)
        return QString::number(start + 1);
    return QStringLiteral("%1,%2").arg(count == 0 ? start : start + 1).arg(count);
}

} // namespace

QByteArray UnifiedDiff::of(const QByteArray& before, const QByteArray& after, bool utf8, const QString& beforeLabel,
                           const QString& afterLabel) {
    if (before == after)
        return {};
    const QList<QByteArrayView> a = linesOf(before);
    const QList<QByteArrayView> b = linesOf(after);
    const QList<Step> script = steps(a, b);

    auto shown = [utf8](QByteArrayView line) {
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return CliText::forTerminalLine(utf8 ? QString::fromUtf8(line) : Cp932::toUnicode(line.toByteArray()));
    };

    // The file's bytes and its name are shown as show shows them: nothing in them may
    // steer the terminal.
    QString out = QStringLiteral("--- %1\n+++ %2\n")
                      .arg(CliText::forTerminalLine(FilePath::shown(beforeLabel)),
                           CliText::forTerminalLine(FilePath::shown(afterLabel)));
    qsizetype k = 0;
    while (k < script.size()) {
        if (script[k].op == Op::Same) {
            ++k;
            continue;
        }
        // A hunk: context before this change, then every change whose context touches
        // the one before it, then context after the last.
        const qsizetype first = std::max<qsizetype>(0, k - context);
        qsizetype last = k;
        for (qsizetype j = k; j < script.size() && j <= last + 2 * context + 1; ++j) {
            if (script[j].op != Op::Same)
                last = j;
        }
        const qsizetype end = std::min<qsizetype>(script.size(), last + context + 1);
        qsizetype aCount = 0, bCount = 0;
        // Where each side's lines begin: count the lines of each side before the hunk.
        qsizetype aBefore = 0, bBefore = 0;
        for (qsizetype j = 0; j < first; ++j) {
            aBefore += script[j].op != Op::Added;
            bBefore += script[j].op != Op::Removed;
        }
        QString body;
        for (qsizetype j = first; j < end; ++j) {
            const Step& step = script[j];
            const QByteArrayView line = step.op == Op::Added ? b[step.line] : a[step.line];
            const QChar mark = step.op == Op::Same      ? QLatin1Char(' ')
                               : step.op == Op::Removed ? QLatin1Char('-')
                                                        : QLatin1Char('+');
            aCount += step.op != Op::Added;
            bCount += step.op != Op::Removed;
            body += mark + shown(line) + QLatin1Char('\n');
            if (!line.endsWith('\n') && !line.endsWith('\r'))
                body += QStringLiteral("\\ No newline at end of file\n");
        }
        out += QStringLiteral("@@ -%1 +%2 @@\n").arg(range(aBefore, aCount), range(bBefore, bCount)) + body;
        k = end;
    }
    return out.toUtf8();
}
