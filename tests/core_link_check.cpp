// Links one use of each window-free area with the core library alone: the build fails,
// or the check after it does, when that library reaches for QtGui or QtWidgets.
#include "app/ToolSettings.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniFile.h"
#include "platform/RegistryStore.h"
#include "version/SplitFileVersion.h"
#include "version/TVersionInfoReader.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2)
        return 0;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const auto document = IniFile(path).snapshot();
    std::printf("%lld %s %d\n", static_cast<long long>(softEntryRows(*document).size()),
                SplitFileVersion("1.2.0.84").build.constData(),
                RegistryStore().KeyExists(QStringLiteral("\\Software")));
    (void)ToolSettings::fileName(path);
    try {
        (void)TVersionInfoReader(path).Value("FileVersion");
    } catch (const EVersionInfoError&) {
    }
    return 0;
}
