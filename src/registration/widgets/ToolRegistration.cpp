/*
 * Builds the tool's own registration component, set to write on Loaded() and then free itself.
 */
#include "ToolRegistration.h"

#include "TQTindral.h"
#include "ToolIdentity.h"

TQTindral* createToolRegistration(QObject* owner) {
    auto* registration = new TQTindral(owner);
    registration->setAutoWrite(true);
    registration->setAutoFree(true);
    registration->setMailKey(QString::fromUtf8(ToolIdentity::authorMail));
    registration->setSoftKey(QStringLiteral("QRVL"));
    registration->setAuthor(QString::fromUtf8(ToolIdentity::author));
    registration->setDisplayHost(QString::fromUtf8(ToolIdentity::displayHost));
    registration->setInfoURL(QString::fromUtf8(ToolIdentity::infoUrl));
    // With 2, the address is written to the value "InfoURL2".
    registration->setInfoInc(2);
    registration->setDistinctName(QStringLiteral("QRVL"));
    registration->setDisplayName(QStringLiteral("Quorvel"));
    // A build of 0 makes the first write read it from the executable's FileVersion.
    registration->setBuild(0);
    // An index of 0 removes any IconIndex value left by an earlier registration.
    registration->setIconIndex(0);
    return registration;
}
