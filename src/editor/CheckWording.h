#pragma once

#include "editor/UpdateInfoCheck.h"

#include <QString>

// How a finding of UpdateInfoCheck reads: in English for the command line, in Japanese
// for the window. Both languages sit here side by side, so a new kind of finding is
// worded once for each and the two never tell different stories.
class CheckWording {
public:
    // One line naming the section and field, what is wrong and what the notifier does.
    // utf8: the file is UTF-8 behind its mark rather than code page 932.
    static QString english(const UpdateInfoCheck::Finding& finding, bool utf8);
    // What is wrong, for a list whose other columns name the entry and the field.
    static QString japaneseProblem(const UpdateInfoCheck::Finding& finding, bool utf8);
    // What the notifier (for an old Info Version, the window) does with it.
    static QString japaneseEffect(const UpdateInfoCheck::Finding& finding);
};
