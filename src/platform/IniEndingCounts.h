#pragma once

#include "IniLine.h"
#include "IniLineScanner.h"

// Lines per ending, so that new lines take the ending most lines have: CR LF on a tie
// or when there are none, then LF, then CR.
class IniEndingCounts {
public:
    void add(IniEnding ending, qsizetype delta) { m_counts[quint8(ending)] += delta; }
    // Adds a file's endings: CR LF pairs count once, as CR LF only.
    void addFile(const IniLineScanner::EndingCounts& file) {
        add(IniEnding::CrLf, file.crlf);
        add(IniEnding::Cr, file.cr - file.crlf);
        add(IniEnding::Lf, file.lf - file.crlf);
    }
    IniEnding dominant() const {
        const qsizetype lf = m_counts[quint8(IniEnding::Lf)];
        const qsizetype crlf = m_counts[quint8(IniEnding::CrLf)];
        const qsizetype cr = m_counts[quint8(IniEnding::Cr)];
        if (crlf >= lf && crlf >= cr)
            return IniEnding::CrLf;
        return lf >= cr ? IniEnding::Lf : IniEnding::Cr;
    }

private:
    qsizetype m_counts[4] = {0, 0, 0, 0};
};
