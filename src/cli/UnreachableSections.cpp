/*
 * Copies the soft sections that hidden-section detection reports, keeping just each one's name and
 * header line.
 */
#include "UnreachableSections.h"

#include "editor/UpdateInfoFile.h"

QList<UnreachableSections::Section> UnreachableSections::of(const IniDocument& document) {
    QList<Section> result;
    for (const HiddenSoftSection& section : hiddenSoftSections(document))
        result << Section{section.name, section.headerLine};
    return result;
}
