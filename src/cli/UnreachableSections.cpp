#include "UnreachableSections.h"

#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

#include <QRegularExpression>

QList<UnreachableSections::Section> UnreachableSections::of(const IniDocument& document) {
    static const QRegularExpression softName(QStringLiteral("^soft([1-9][0-9]{0,8})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const qsizetype reachable = softEntryCount(document);
    QList<Section> result;
    document.forEachLine([&](const IniDocument::LineView& line) {
        if (line.kind != IniDocument::LineView::Kind::Header || line.firstCopy != line.number)
            return;
        const QRegularExpressionMatch match = softName.match(QString::fromLatin1(line.name));
        if (match.hasMatch() && match.captured(1).toLongLong() > reachable && document.SectionExists(line.name))
            result << Section{line.name, line.number};
    });
    return result;
}
