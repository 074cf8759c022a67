/*
 * Turns errno codes and file-layer failures into reasons for the user, in English or Japanese. A
 * table gives Japanese text for the listed codes, and English text only where the system
 * description needs advice. Other codes fall back to the glibc description, or in Japanese to the
 * symbolic name. failureReason() tries the more specific cases first (a size over the limit, a
 * busy file, a refused link, a non-regular file behind EINVAL) and only then the plain code.
 */
#include "SystemReason.h"

#include "FilePath.h"
#include "IniFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

struct Reason {
    int code;
    // Where the system's description alone does not say what to do; else nullptr.
    const char* english;
    // Set in every table entry; systemReason() returns it unchanged.
    const char16_t* japanese;
};

// Every code the file layer passes on, and the common ones of a failed save.
const Reason reasons[] = {
    {EACCES, nullptr, u"アクセスが拒否されました (書き込みの権限がありません)"},
    {EPERM, nullptr, u"アクセスが拒否されました (書き込みの権限がありません)"},
    {EROFS, nullptr, u"読み取り専用のファイルシステムです"},
    {ENOSPC, nullptr, u"ディスクの空き容量が足りません"},
    {EDQUOT, nullptr, u"ディスクの使用量の上限 (クォータ) を超えています"},
    {EFBIG, nullptr, u"ファイルが大きすぎます"},
    {ENAMETOOLONG, "File name too long: a name may have 255 bytes and a whole path 4095; choose a shorter one",
     u"ファイル名が長すぎます (名前は 255 バイト、パス全体は 4095 バイトまで)。短い名前にしてください"},
    {ENOENT, nullptr, u"ファイルまたはフォルダーが見つかりません"},
    {ENOTDIR, nullptr, u"ファイルまたはフォルダーが見つかりません"},
    {ELOOP,
     "Too many levels of symbolic links: the links form a loop or a chain of more than 40; "
     "point the link at the file itself",
     u"シンボリックリンクが循環しているか、40 段を超えて連なっています。リンクの先をファイルそのものにしてください"},
    {EISDIR, nullptr, u"フォルダーです。ファイルのパスを指定してください"},
    {EIO, nullptr,
     u"入出力エラーです (ディスクまたはネットワーク上の共有フォルダーの障害)。もう一度試すか、装置を確認してください"},
    {EILSEQ, nullptr, u"ファイルの文字を変換できません (文字コードが正しくありません)"},
    {EBUSY, nullptr, u"ファイルは使用中です"},
    {ETXTBSY, nullptr, u"ファイルは使用中です"},
    {EAGAIN, nullptr, u"一時的に使えません。もう一度試してください"},
    {EINTR, nullptr, u"処理が中断されました。もう一度試してください"},
    {EMFILE, nullptr, u"開いているファイルが多すぎます"},
    {ENFILE, nullptr, u"システム全体で開いているファイルが多すぎます"},
    {ENOMEM, nullptr, u"メモリが足りません"},
    {EEXIST, nullptr, u"同じ名前のファイルがすでにあります"},
    {EXDEV, nullptr, u"別のファイルシステムをまたぐ操作はできません"},
    {ESTALE, nullptr, u"ネットワーク上のファイルの情報が古くなっています。ファイルを開き直してください"},
    {ENXIO, nullptr, u"装置が見つかりません"},
    {ENODEV, nullptr, u"装置が見つかりません"},
    {EOVERFLOW, nullptr, u"ファイルが大きすぎて扱えません"},
    {EOPNOTSUPP, nullptr, u"このファイルシステムでは使えない操作です"},
    {ETIMEDOUT, nullptr, u"接続がタイムアウトしました"},
    {ENOLCK, nullptr, u"ファイルをロックできません"},
    {EINVAL, nullptr, u"無効な引数です"},
};

} // namespace

QString systemReason(int code, Language language) {
    const Reason* known = nullptr;
    // The whole table is scanned, so a later entry with the same code would win.
    for (const Reason& reason : reasons) {
        if (reason.code == code)
            known = &reason;
    }
    if (language == Language::English) {
        if (known && known->english)
            return QString::fromLatin1(known->english);
        // The description, not strerror(): that one follows the locale.
        const char* description = strerrordesc_np(code);
        // strerrordesc_np returns nullptr for an unknown code, which then reads, for example,
        // "Unknown error 1234".
        return description ? QString::fromLatin1(description) : QStringLiteral("Unknown error %1").arg(code);
    }
    if (known)
        return QString::fromUtf16(known->japanese);
    // Japanese has no system text, so a code missing from the table shows its symbolic name, such
    // as "EPROTO", or its number when even that is unknown.
    const char* name = strerrorname_np(code);
    return QStringLiteral("システムのエラーです (%1)")
        .arg(name ? QString::fromLatin1(name) : QStringLiteral("エラー番号 %1").arg(code));
}

// Names the file type from the stat mode bits; a regular file or any type not listed falls to the
// generic wording.
QString notRegularFileKind(mode_t mode, Language language) {
    const bool english = language == Language::English;
    QString what;
    if (S_ISDIR(mode))
        what = english ? QStringLiteral("a folder") : QStringLiteral("フォルダー");
    else if (S_ISFIFO(mode))
        what = english ? QStringLiteral("a named pipe (FIFO)") : QStringLiteral("名前付きパイプ (FIFO)");
    else if (S_ISCHR(mode))
        what = english ? QStringLiteral("a character device") : QStringLiteral("キャラクターデバイス");
    else if (S_ISBLK(mode))
        what = english ? QStringLiteral("a block device") : QStringLiteral("ブロックデバイス");
    else if (S_ISSOCK(mode))
        what = english ? QStringLiteral("a socket") : QStringLiteral("ソケット");
    else
        what = english ? QStringLiteral("no regular file") : QStringLiteral("通常のファイルではないもの");
    return what;
}

// Builds the sentence around notRegularFileKind(): a FIFO reads "it is a named pipe (FIFO), not a
// regular file; ...".
QString notRegularFileReason(mode_t mode, Language language) {
    const bool english = language == Language::English;
    const QString what = notRegularFileKind(mode, language);
    return english
               ? QStringLiteral("it is %1, not a regular file; give the path of an update information file").arg(what)
               : QStringLiteral("%1であり、通常のファイルではありません。更新情報ファイルのパスを指定してください")
                     .arg(what);
}

QString failureReason(const FileFailure& failure, Language language) {
    const bool english = language == Language::English;
    // Integer division: a limit of 67108864 bytes shows as 64 MiB, and any part of a MiB is
    // dropped.
    const qint64 limitMiB = IniFile::maxFileSize / (1024 * 1024);
    // A positive size is the measured size of a file over the limit, and zero reports an
    // over-limit file without its size; a negative size is no size failure, so the checks go on.
    if (failure.size > 0) {
        return (english ? QStringLiteral("the file is %1 bytes, more than the limit of %2 bytes (%3 MiB)")
                        : QStringLiteral("ファイルの大きさ %1 バイトが、扱える上限 %2 バイト (%3 MiB) を超えています"))
            .arg(failure.size)
            .arg(IniFile::maxFileSize)
            .arg(limitMiB);
    }
    if (failure.size == 0) {
        return (english ? QStringLiteral("the file is larger than the limit of %1 bytes (%2 MiB)")
                        : QStringLiteral("ファイルの大きさが、扱える上限 %1 バイト (%2 MiB) を超えています"))
            .arg(IniFile::maxFileSize)
            .arg(limitMiB);
    }
    // A lock held elsewhere is worded as a busy file before its error code is looked at.
    if (failure.busy())
        return english
                   ? QStringLiteral("Another program holds the file (it keeps it locked); try again when it is done")
                   : QStringLiteral("他のプログラムがこのファイルを使用中です (ロックしています)。"
                                    "そのプログラムの処理が終わってから、もう一度保存してください。");
    // Checked before the code, so a refused link reads as advice about the link rather than the
    // code's description.
    if (failure.foreignLink())
        return (english ? QStringLiteral("The symbolic link %1 is not followed: another user put it in a folder that "
                                         "everyone may write to (sticky, like /tmp); save the file it points to by "
                                         "its own path")
                        : QStringLiteral(
                              "シンボリックリンク %1 はたどりません。誰でも書き込める共有フォルダーに"
                              "他のユーザーが置いたリンクです。リンク先のファイルを直接開いて保存してください。"))
            .arg(FilePath::shown(failure.link));
    if (failure.code == EINVAL && !failure.path.isEmpty()) {
        // The file layer refuses whatever is no regular file with EINVAL: say what it is.
        struct stat status {};
        // stat() follows links, so the reason names the type the path resolves to; when stat()
        // fails or finds a regular file, the plain code's reason follows.
        if (::stat(FilePath::toNative(failure.path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return notRegularFileReason(status.st_mode, language);
    }
    return systemReason(failure.code, language);
}

QString failureReason(const EIniFileError& error, Language language) {
    // A nonzero code or a known size (zero included) means the file layer failed and is described
    // through its FileFailure; otherwise the error's own reason text is used.
    return error.code() != 0 || error.fileSize() >= 0 ? failureReason(error.failure(), language) : error.reason();
}
