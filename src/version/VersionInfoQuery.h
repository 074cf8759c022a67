#pragma once

#include <QByteArray>
#include <QList>
#include <array>
#include <optional>

// The only string table block read: language 0x0411, code page 932.
inline constexpr char kVersionBlock[] = "041103A4";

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
