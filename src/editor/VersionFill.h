#pragma once

#include "version/SplitFileVersion.h"

#include <QByteArray>
#include <functional>

class TVersionInfoReader;

// The auto-fill of a soft entry from an executable's version resource. When DistinctName
// is exactly empty (a blank counts as filled), ProductName goes to both name fields;
// then FileVersion, by the split rule, always gives the display version and the build.
// A value the resource lacks throws EVersionInfoError at that step: whatever was filled
// before it stays filled, which is the caller's to keep or discard.
void fillFromVersionResource(const TVersionInfoReader& reader, bool distinctNameEmpty,
                             const std::function<void(const QByteArray& productName)>& setNames,
                             const std::function<void(const SplitVersion& version)>& setVersion);
