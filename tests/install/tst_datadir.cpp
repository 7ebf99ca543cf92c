/*
 * Checks which data folder Paths::dataDirFor picks for a program folder, on real files in a
 * temporary folder that is removed after each row. The rows give the entries to create and the
 * answer; chosenFolder has make build them, then passes prefix/bin and compares full paths.
 */
#include "app/core/paths.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the program looks for its data: beside itself in a build, ../share/vellumo once
// installed. Each case lays out a small tree under prefix/ and names the folder expected.
class TestDataDir : public VellumoTest::TestCase
{
    Q_OBJECT

    static void make(const QString &root, const QStringList &entries)
    {
        // A failed check in here leaves make only; the row is marked as failed and the caller
        // still goes on to its comparison.
        for (const QString &entry : entries) {
            const QString path = root + QLatin1Char('/') + entry;
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(path));
                continue;
            }
            // Opening a file for writing does not create its folders, so for bin/vellumo the
            // folder prefix/bin is made first.
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
        }
    }

private slots:
    void chosenFolder_data()
    {
        QTest::addColumn<QStringList>("entries"); // a trailing "/" makes a folder
        QTest::addColumn<QString>("expected");    // relative to prefix/
        const QStringList installed{QStringLiteral("bin/vellumo"),
                                    QStringLiteral("share/vellumo/SYNTAX/"),
                                    QStringLiteral("share/vellumo/help/")};
        QTest::newRow("build: the data beside the program")
            << QStringList{QStringLiteral("bin/vellumo"), QStringLiteral("bin/SYNTAX/"),
                           QStringLiteral("bin/help/")}
            << QStringLiteral("bin");
        QTest::newRow("build with help pages only")
            << QStringList{QStringLiteral("bin/help/")} << QStringLiteral("bin");
        QTest::newRow("installed") << installed << QStringLiteral("share/vellumo");
        // Without a trailing slash bin/help is a plain file, so it does not count as data beside
        // the program.
        QTest::newRow("installed beside a script named help")
            << installed + QStringList{QStringLiteral("bin/help")}
            << QStringLiteral("share/vellumo");
        QTest::newRow("installed beside a program named SYNTAX")
            << installed + QStringList{QStringLiteral("bin/SYNTAX")}
            << QStringLiteral("share/vellumo");
        QTest::newRow("a build folder wins over an installed one")
            << installed + QStringList{QStringLiteral("bin/SYNTAX/")} << QStringLiteral("bin");
        // A file at share/vellumo is not a data folder, so the answer falls back to bin, as it
        // does when there is no data at all.
        QTest::newRow("share/vellumo is a file")
            << QStringList{QStringLiteral("bin/vellumo"), QStringLiteral("share/vellumo")}
            << QStringLiteral("bin");
        QTest::newRow("no data anywhere")
            << QStringList{QStringLiteral("bin/vellumo")} << QStringLiteral("bin");
    }
    void chosenFolder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const QString prefix = tmp.path() + QStringLiteral("/prefix");
        make(prefix, entries);
        // The comparison is by text, so share/vellumo must come back without a bin/.. in the
        // middle.
        QCOMPARE(Paths::dataDirFor(prefix + QStringLiteral("/bin")),
                 prefix + QLatin1Char('/') + expected);
    }
};

VELLUMO_TEST_MAIN(TestDataDir)
#include "tst_datadir.moc"
