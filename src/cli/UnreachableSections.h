#pragma once

#include <QByteArray>
#include <QList>

class IniDocument;

// Sections named Soft<N> that hold keys but lie beyond the first gap in the numbering,
// which the entry list never reaches; the first section of each name only.
class UnreachableSections {
public:
    struct Section {
        QByteArray name;
        int headerLine = 0;
    };
    static QList<Section> of(const IniDocument& document);
};
