/*
 * Tests notificationsForBuild, which reads a parsed IniDocument as the notifier would for a user
 * on a given build and returns one UserNotification per entry it reaches. Rows check whether an
 * entry notifies, which notices the user reads with their targets, and that entries stop at the
 * first missing section number.
 */
#include "editor/UserNotification.h"
#include "platform/IniDocument.h"

#include <QTest>

// What the notifier tells a user on a given build: who is notified, and which notices he reads.
class TestUserNotification : public QObject {
    Q_OBJECT
private slots:
    void notified_data();
    void notified();
    void notices_data();
    void notices();
    void entriesStopAtTheFirstGap();
};

void TestUserNotification::notified_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("userBuild");
    QTest::addColumn<bool>("notified");
    QTest::newRow("newer build") << QByteArray("Build=20\r\n") << 19 << true;
    QTest::newRow("same build") << QByteArray("Build=20\r\n") << 20 << false;
    QTest::newRow("older build") << QByteArray("Build=20\r\n") << 21 << false;
    // DownGrade=1 also notifies users on a newer build; an equal build never notifies, with or
    // without it.
    QTest::newRow("older build, DownGrade") << QByteArray("Build=20\r\nDownGrade=1\r\n") << 21 << true;
    QTest::newRow("same build, DownGrade") << QByteArray("Build=20\r\nDownGrade=1\r\n") << 20 << false;
    QTest::newRow("DownGrade=0") << QByteArray("Build=20\r\nDownGrade=0\r\n") << 21 << false;
    // With no Build the entry reads as build 1, so a user on build 0 is notified.
    QTest::newRow("no Build reads as 1") << QByteArray("DistinctName=A\r\n") << 0 << true;
}

void TestUserNotification::notified() {
    QFETCH(QByteArray, entry);
    QFETCH(int, userBuild);
    QFETCH(bool, notified);
    const IniDocument file = IniDocument::parse("[Soft1]\r\n" + entry);
    const QList<UserNotification> result = notificationsForBuild(file, userBuild);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result[0].entry, 1);
    QCOMPARE(result[0].notified, notified);
}

void TestUserNotification::notices_data() {
    QTest::addColumn<int>("userBuild");
    QTest::addColumn<QByteArrayList>("notices"); // target and text, one after the other
    // Notice with no number is read as target "0", and its #r is expected to come back as CR LF.
    const QByteArrayList forAll{"0", "all builds\r\nsecond line"};
    QTest::newRow("his build has its own") << 12 << forAll + QByteArrayList{"12", "only 12"};
    QTest::newRow("another build") << 13 << forAll;
    // Build 30 equals the entry's Build, so the user is not notified and reads no notice; Notice13
    // is empty, so build 13 reads only the notice for all builds.
    QTest::newRow("not notified reads nothing") << 30 << QByteArrayList{};
}

void TestUserNotification::notices() {
    QFETCH(int, userBuild);
    QFETCH(QByteArrayList, notices);
    const IniDocument file = IniDocument::parse("[Soft1]\r\nDistinctName=App\r\nBuild=30\r\nNotice12=only 12\r\n"
                                                "Notice=all builds#rsecond line\r\nNotice13=\r\n");
    const QList<UserNotification> result = notificationsForBuild(file, userBuild);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result[0].distinctName, QByteArray("App"));
    QCOMPARE(result[0].build, 30);
    QByteArrayList read;
    for (const NoticeLine& notice : result[0].notices)
        read << notice.target << notice.message;
    QCOMPARE(read, notices);
}

void TestUserNotification::entriesStopAtTheFirstGap() {
    const IniDocument file =
        IniDocument::parse("[Soft1]\r\nBuild=2\r\n[Soft2]\r\nDistinctName=B\r\n[Soft4]\r\nDistinctName=hidden\r\n");
    const QList<UserNotification> result = notificationsForBuild(file, 1);
    QCOMPARE(result.size(), 2);
    QCOMPARE(result[0].distinctName, QByteArray("Soft1"));
    QCOMPARE(result[1].distinctName, QByteArray("B"));
}

QTEST_GUILESS_MAIN(TestUserNotification)
#include "tst_usernotification.moc"
