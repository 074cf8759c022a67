/*
 * Writes the author's and the program's registration below the notifier's registry key and reads
 * back the latest build the notifier recorded. A failed write is reported in an error box.
 * Loaded() drives SetTindralInfo(), which asks GetSoftwareBuild() for the build only when none was
 * set.
 */
#include "TQTindral.h"

#include "platform/ExecutablePath.h"
#include "platform/IntegerText.h"
#include "platform/RegistryStore.h"
#include "platform/widgets/Dialogs.h"
#include "version/SplitFileVersion.h"
#include "version/TVersionInfoReader.h"

#include <optional>

namespace {
const QString kNotifierKey = QStringLiteral("\\Software\\Vanecall");
}

TQTindral::TQTindral(QObject* owner) : QObject(owner) {}

void TQTindral::Loaded() {
    // Without AutoWrite nothing is written, and the object is not freed here even when AutoFree is
    // set.
    if (!FAutoWrite)
        return;
    if (!SetTindralInfo()) {
        Dialogs::message({nullptr, QStringLiteral("書き込みミス"),
                          QStringLiteral("Tindral対応情報書き込み失敗しました"), MessageIcon::Error,
                          MessageButtons::Ok});
    }
    // No member may be touched after this; the error box has already closed.
    if (FAutoFree)
        delete this;
}

bool TQTindral::SetTindralInfo() {
    RegistryStore reg;
    bool result = true;
    try {
        if (reg.KeyExists(kNotifierKey)) {
            const QString authorKey = kNotifierKey + QLatin1Char('\\') + FMailKey;
            reg.OpenKey(authorKey, true);
            reg.WriteString(QStringLiteral("Author"), FAuthor);
            reg.WriteString(QStringLiteral("DisplayHost"), FDisplayHost);
            // An InfoInc of 0 or 1 names the value "InfoURL"; an InfoInc of 2 names it "InfoURL2".
            const QString urlName = QStringLiteral("InfoURL") + (FInfoInc <= 1 ? QString() : QString::number(FInfoInc));
            reg.WriteString(urlName, FInfoURL);

            reg.OpenKey(authorKey + QLatin1Char('\\') + FSoftKey, true);
            reg.WriteString(QStringLiteral("DistinctName"), FDistinctName);
            // The build that was read is kept in FBuild, so later calls do not read the executable
            // again. A throw here leaves the values written above in place.
            if (FBuild == 0)
                FBuild = GetSoftwareBuild();
            reg.WriteInteger(QStringLiteral("Build"), FBuild);
            reg.WriteString(QStringLiteral("DisplayName"), FDisplayName);
            reg.WriteString(QStringLiteral("FilePath"), executablePath());
            // An index below 1 removes a value left by an earlier registration instead of writing
            // 0.
            if (FIconIndex >= 1)
                reg.WriteInteger(QStringLiteral("IconIndex"), FIconIndex);
            else if (reg.ValueExists(QStringLiteral("IconIndex")))
                reg.DeleteValue(QStringLiteral("IconIndex"));
            const QString latest = QStringLiteral("LatestBuild");
            // Stays 0 when the notifier has recorded no latest build.
            FLatestBuild = reg.ValueExists(latest) ? reg.ReadInteger(latest) : 0;
        }
    } catch (const ERegistryError&) {
        // The caller tells the author once; registering is no reason to stop the tool.
        result = false;
    } catch (const EVersionInfoError&) {
        result = false;
    }
    // Runs after either catch block as well as on success.
    reg.CloseKey();
    return result;
}

qint32 TQTindral::GetSoftwareBuild() const {
    QByteArray fileVersion;
    {
        const TVersionInfoReader reader(executablePath());
        fileVersion = reader.Value(QByteArrayLiteral("FileVersion"));
    }
    const std::optional<qint32> build = parseInteger(SplitFileVersion(fileVersion).build);
    if (!build)
        throw EVersionInfoError("the build of FileVersion is not an integer");
    return *build;
}
