#pragma once

#include "ByteSource.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <optional>

// The ELF section in which this tool carries its own version resource.
inline constexpr char kOwnVersionSection[] = ".qrvl_version";
// The only string table block read: language 0x0411, code page 932.
inline constexpr char kVersionBlock[] = "041103A4";
// A version resource is addressed by 16-bit lengths, so nothing beyond is read.
inline constexpr quint64 kMaxVersionResource = 0xFFFF;

// The version resource (the VS_VERSIONINFO bytes) of a PE32 or PE32+ image, as the
// platform's query finds it: resource type 16, ID 1 (no other ID or name), and of its
// languages the neutral one (0x0000), else Japanese (0x0411), else the first in the
// directory; or the contents of the section kOwnVersionSection of a little-endian
// ELF32/ELF64 file.
// Nothing when there is none or the image is malformed.
std::optional<QByteArray> findVersionResource(const ByteSource& image);

// Value `name` of string table block kVersionBlock in `resource`, as code page 932
// bytes up to the first NUL, converted as the platform's ANSI query converts, without
// best fit (Cp932::fromUnicodeLossy: a character without a two-way code page 932 form
// and a lone surrogate each become '?'). Keys are
// matched case-insensitively, as the platform's query does. Nothing when the block or
// the value is missing or the resource is malformed; an empty text when it is empty.
std::optional<QByteArray> findVersionString(const QByteArray& resource, const QByteArray& name);
// As above, from string table block `block` (matched case-insensitively).
std::optional<QByteArray> findVersionString(const QByteArray& resource, const QByteArray& block,
                                            const QByteArray& name);

// The names of the string table blocks in `resource`, in the order they are stored; a
// malformed block ends the list.
QList<QByteArray> versionStringBlocks(const QByteArray& resource);

// The file version of the fixed file information (VS_FIXEDFILEINFO) as four numbers,
// most significant first. Nothing when the resource has none or its signature is wrong.
std::optional<std::array<quint16, 4>> fixedFileVersion(const QByteArray& resource);
