#include "SystemReason.h"

#include <cerrno>
#include <cstring>

QString systemReason(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが拒否されました (書き込みの権限がありません)");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case ENOSPC:
        return QStringLiteral("ディスクの空き容量が足りません");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限 (クォータ) を超えています");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("ファイルまたはフォルダーが見つかりません");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}
