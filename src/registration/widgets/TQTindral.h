#pragma once

#include <QObject>
#include <QString>

// Registers a program with the update notifier Tindral: writes the author's and the
// program's data below "\Software\Vanecall" of the current user's registry, when the
// notifier has created that key, and reads back the latest build it recorded.
//
// Lifetime: with AutoWrite and AutoFree set, Loaded() deletes the component before it
// returns. Such an instance must live on the heap, and its owner keeps it in a
// QPointer<TQTindral>, which is null once Loaded() has returned; destroyed() is
// emitted too. Without AutoFree the owner (the QObject parent) frees it as usual.
class TQTindral : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoWrite READ AutoWrite WRITE setAutoWrite)
    Q_PROPERTY(bool AutoFree READ AutoFree WRITE setAutoFree)
    Q_PROPERTY(QString MailKey READ MailKey WRITE setMailKey)
    Q_PROPERTY(QString SoftKey READ SoftKey WRITE setSoftKey)
    Q_PROPERTY(QString Author READ Author WRITE setAuthor)
    Q_PROPERTY(QString DisplayHost READ DisplayHost WRITE setDisplayHost)
    Q_PROPERTY(QString InfoURL READ InfoURL WRITE setInfoURL)
    Q_PROPERTY(qint32 InfoInc READ InfoInc WRITE setInfoInc)
    Q_PROPERTY(QString DistinctName READ DistinctName WRITE setDistinctName)
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE setDisplayName)
    Q_PROPERTY(qint32 Build READ Build WRITE setBuild)
    Q_PROPERTY(qint32 IconIndex READ IconIndex WRITE setIconIndex)

public:
    explicit TQTindral(QObject* owner = nullptr);

    // Runs once the owner has set every property. With AutoWrite: SetTindralInfo(), an
    // ownerless error box when it failed, then, with AutoFree, `delete this`.
    void Loaded();
    // True when every value was written, or when the notifier's key is absent (nothing
    // is created then); false at the first error, keeping what was written before it.
    bool SetTindralInfo();
    // The build (fourth field) of the running executable's FileVersion. Throws
    // EVersionInfoError when it cannot be read or is not an integer.
    qint32 GetSoftwareBuild() const;
    // The notifier's "LatestBuild" as read by the last completed SetTindralInfo(); 0 before.
    qint32 LatestBuild() const { return FLatestBuild; }

    bool AutoWrite() const { return FAutoWrite; }
    void setAutoWrite(bool value) { FAutoWrite = value; }
    bool AutoFree() const { return FAutoFree; }
    void setAutoFree(bool value) { FAutoFree = value; }
    const QString& MailKey() const { return FMailKey; }
    void setMailKey(const QString& value) { FMailKey = value; }
    const QString& SoftKey() const { return FSoftKey; }
    void setSoftKey(const QString& value) { FSoftKey = value; }
    const QString& Author() const { return FAuthor; }
    void setAuthor(const QString& value) { FAuthor = value; }
    const QString& DisplayHost() const { return FDisplayHost; }
    void setDisplayHost(const QString& value) { FDisplayHost = value; }
    const QString& InfoURL() const { return FInfoURL; }
    void setInfoURL(const QString& value) { FInfoURL = value; }
    qint32 InfoInc() const { return FInfoInc; }
    void setInfoInc(qint32 value) { FInfoInc = value; }
    const QString& DistinctName() const { return FDistinctName; }
    void setDistinctName(const QString& value) { FDistinctName = value; }
    const QString& DisplayName() const { return FDisplayName; }
    void setDisplayName(const QString& value) { FDisplayName = value; }
    qint32 Build() const { return FBuild; }
    void setBuild(qint32 value) { FBuild = value; }
    qint32 IconIndex() const { return FIconIndex; }
    void setIconIndex(qint32 value) { FIconIndex = value; }

private:
    qint32 FBuild = 0;
    QString FDisplayName;
    QString FDistinctName;
    QString FAuthor;
    QString FSoftKey;
    QString FDisplayHost;
    QString FMailKey;
    QString FInfoURL;
    qint32 FInfoInc = 0;
    qint32 FIconIndex = 0;
    qint32 FLatestBuild = 0;
    bool FAutoWrite = false;
    bool FAutoFree = false;
};
