#include "AutoFill.h"

#include "version/TVersionInfoReader.h"

AutoFill AutoFill::fromFile(const QString& path, bool distinctNameEmpty) {
    AutoFill fill;
    // Set first so that a file whose version resource cannot be read reports the whole version
    // information as missing; the catch below leaves it as it is.
    fill.m_missing = QStringLiteral("バージョン情報");
    try {
        const TVersionInfoReader reader(path);
        fill.m_source = versionFillSource(reader, kDefaultFillBlock, BlockFallback::OtherBlocks);
        // When no string block was picked, what is missing is described against the string
        // information in general rather than a named block.
        const QString block =
            fill.m_source.block.isEmpty() ? QStringLiteral("文字列情報") : blockDescription(fill.m_source.block);
        // The callbacks store each value as soon as it is found, so a value read before the first
        // missing one stays in the fill.
        const QByteArray missing = fillFromVersionResource(
            reader, fill.m_source, distinctNameEmpty,
            [&](const QByteArray& productName) { fill.m_productName = productName; },
            [&](const SplitVersion& version) { fill.m_version = version; });
        // An empty missing value clears m_missing, which means everything was filled; otherwise
        // the block's description comes first, such as "日本語 (041103A4) の " and then the missing
        // value.
        fill.m_missing = missing.isEmpty() ? QString() : QStringLiteral("%1 の %2").arg(block, QLatin1String(missing));
    } catch (const EVersionInfoError&) {
        // No readable version resource: nothing filled, and missing says so.
    }
    return fill;
}

QString AutoFill::sourceText() const {
    QString text = QStringLiteral("自動取得元: ");
    if (!m_source.block.isEmpty())
        text += blockDescription(m_source.block);
    // The fixed-information note stands alone when no block was used, and follows the block after
    // "、" otherwise.
    if (m_source.versionFromFixedInfo)
        text += m_source.block.isEmpty() ? QStringLiteral("固定情報") : QStringLiteral("、バージョンは固定情報");
    return text;
}

// The comparison ignores letter case, but the name is shown as spelt. The exact name 041103A4 is
// tested before the wider 0411 prefix, so only that block is called plain 日本語 and any other 0411
// block 日本語 Unicode.
QString AutoFill::blockDescription(const QByteArray& block) {
    const QString name = QString::fromLatin1(block);
    const QString upper = name.toUpper();
    if (upper == QLatin1String("041103A4"))
        return QStringLiteral("日本語 (%1)").arg(name);
    if (upper.startsWith(QLatin1String("0411")))
        return QStringLiteral("日本語 Unicode (%1)").arg(name);
    if (upper.startsWith(QLatin1String("0000")))
        return QStringLiteral("言語中立 (%1)").arg(name);
    if (upper.startsWith(QLatin1String("0409")))
        return QStringLiteral("英語 (%1)").arg(name);
    return name;
}
