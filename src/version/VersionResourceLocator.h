#pragma once

#include "ByteSource.h"

#include <QByteArray>
#include <optional>

// The ELF section in which this tool carries its own version resource.
inline constexpr char kOwnVersionSection[] = ".qrvl_version";
// A version resource is addressed by 16-bit lengths, so nothing beyond is read.
inline constexpr quint64 kMaxVersionResource = 0xFFFF;

// The version resource (the VS_VERSIONINFO bytes) of a PE32 or PE32+ image, as the
// platform's query finds it: resource type 16, ID 1 (no other ID or name), and of its
// languages the neutral one (0x0000), else Japanese (0x0411), else the first in the
// directory; or the contents of the section kOwnVersionSection of a little-endian
// ELF32/ELF64 file.
// Nothing when there is none or the image is malformed.
std::optional<QByteArray> findVersionResource(const ByteSource& image);
