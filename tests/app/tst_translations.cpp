/*
 * Checks the German translation first as data and then on screen. readTs() flattens the .ts file
 * into Message records, which the first tests compare with the source texts, the command tables
 * and the built translation file. The window tests install a locale's translations first, then
 * start the window and read its menus, actions, status bar and prompts. The installed language is
 * shared by the whole process, so cleanup() puts English back after each test.
 */
#include "app/core/commandtable.h"
#include "app/ui/application.h"
#include "app/ui/prompts.h"
#include "windowtest.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTranslator>
#include <QXmlStreamReader>

// The German translation: complete against the sources it was made from, faithful to their
// accelerators and placeholders, and what the window shows once it is installed.
class TestTranslations : public VellumoTest::WindowTest
{
    Q_OBJECT

    struct Message
    {
        // The type is the attribute of the translation element; it is empty for a finished text
        // and holds a word such as "unfinished" otherwise.
        QString context, source, type;
        QStringList forms; // the translation, or its plural forms
        bool numerus = false;
    };

    // Reads in document order and relies on it: a context's name comes before its messages, and a
    // source before its translation. A file that cannot be opened or parsed ends the whole test
    // program, since no check here means anything without it.
    static QList<Message> readTs(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        QList<Message> out;
        QXmlStreamReader xml(&f);
        QString context;
        Message m;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto name = xml.name();
            if (name == u"name") {
                context = xml.readElementText();
            } else if (name == u"message") {
                // Builds a new record, so the forms and type of the previous message do not leak
                // into this one; only the context carries over.
                m = Message{context,
                            {},
                            {},
                            {},
                            xml.attributes().value(QLatin1String("numerus")) == u"yes"};
            } else if (name == u"source") {
                m.source = xml.readElementText();
            } else if (name == u"translation") {
                m.type = xml.attributes().value(QLatin1String("type")).toString();
                // A plural translation holds one child element per form. readElementText() on the
                // parent would raise an error at the first child, so the children are read one by
                // one until the parent's end tag.
                if (m.numerus) {
                    while (xml.readNextStartElement())
                        m.forms << xml.readElementText();
                } else {
                    m.forms << xml.readElementText();
                }
                out << m;
            }
        }
        // atEnd() is also true after a parse error, so without this check a damaged file would
        // pass as a shorter list.
        if (xml.hasError())
            qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
        return out;
    }

    static QList<Message> german()
    {
        return readTs(QStringLiteral(VELLUMO_SOURCE_DIR "/translations/vellumo_de.ts"));
    }

    // The placeholders of a text, sorted: "%1", "%2", "%n".
    static QStringList placeholders(const QString &text)
    {
        // Repeats are kept: "%2 of %1, %1" gives "%1", "%1", "%2". Sorting lets a translation
        // change the word order but not drop or double a placeholder.
        QStringList out;
        static const QRegularExpression re(QStringLiteral("%(\\d+|n)"));
        for (const QRegularExpressionMatch &m : re.globalMatch(text))
            out << m.captured();
        out.sort();
        return out;
    }

    static bool hasAccelerator(QString text)
    {
        // A doubled ampersand shows a literal one and marks no key, so it is removed first: "A &&
        // B" has no accelerator, "&Datei" has one.
        text.remove(QLatin1String("&&"));
        return text.contains(QLatin1Char('&'));
    }

    // Finds the menu by its object name and gives null if there is none; the callers use the
    // result unchecked, so the window must be running.
    QMenu *menu(const char *name) { return m_w->findChild<QMenu *>(QLatin1String(name)); }

private slots:
    // Qt Test calls this after each test function and data row, failed ones included. Tests that
    // only read the file never start a window, hence the check.
    void cleanup()
    {
        if (m_w)
            stopWindow();
        VellumoApplication::installTranslations(QLocale(QLocale::English));
    }

    void everyTextHasAFinishedGermanText()
    {
        const QList<Message> all = german();
        // Guards the loop below, which would pass without checking anything if the list came back
        // empty.
        QVERIFY(all.size() > 300);
        for (const Message &m : all) {
            const QString where = m.context + QLatin1String(": ") + m.source;
            QVERIFY2(m.type.isEmpty(), qPrintable(where + QLatin1String(" is ") + m.type));
            QVERIFY2(!m.forms.isEmpty(), qPrintable(where));
            // Several forms are allowed exactly when the message is marked as a plural.
            QCOMPARE(m.forms.size() > 1, m.numerus);
            for (const QString &form : m.forms) {
                QVERIFY2(!form.trimmed().isEmpty(), qPrintable(where));
                // Holds for each plural form on its own, so the singular may not leave out its %n
                // either.
                QCOMPARE(placeholders(form), placeholders(m.source));
                QVERIFY2(hasAccelerator(form) == hasAccelerator(m.source), qPrintable(where));
            }
        }
    }

    // A command added to the table without the translation brought up to date (the target
    // update_translations) would show in English.
    void everyCommandTextIsInTheTranslation()
    {
        QSet<QString> sources;
        // Only this context counts: the same words translated under another context would not be
        // found when a command's text is looked up.
        for (const Message &m : german())
            if (m.context == QLatin1String("Commands"))
                sources.insert(m.source);
        QStringList texts;
        for (const CommandRow &r : commandTable())
            texts << QString::fromUtf8(r.caption) << QString::fromUtf8(r.hint);
        for (const MenuRow &r : menuTable())
            texts << QString::fromUtf8(r.caption) << QString::fromUtf8(r.hint);
        for (const SubmenuRow &r : submenuTable())
            texts << QString::fromUtf8(r.caption);
        // An empty caption or hint has nothing to translate and is let through.
        for (const QString &t : std::as_const(texts))
            QVERIFY2(t.isEmpty() || sources.contains(t), qPrintable(t));
    }

    // The built file beside the program holds what the source file says.
    void theBuiltTranslationLoads()
    {
        QTranslator t;
        // There is no need for an Austrian file: the lookup goes from vellumo_de_AT to the shorter
        // vellumo_de. The translator is asked directly and not installed, so the application's
        // language stays as it is.
        QVERIFY(t.load(QLocale(QLocale::German, QLocale::Austria), QStringLiteral("vellumo"),
                       QStringLiteral("_"), QStringLiteral(VELLUMO_RUNTIME_DIR "/translations")));
        // Plural messages are left out because their form depends on a number, which this call
        // does not pass.
        for (const Message &m : german())
            if (!m.numerus)
                QCOMPARE(t.translate(qPrintable(m.context), qPrintable(m.source)), m.forms[0]);
    }

    void aGermanDesktopGetsGermanMenus()
    {
        QVERIFY(
            VellumoApplication::installTranslations(QLocale(QLocale::German, QLocale::Germany)));
        startWindow();
        QCOMPARE(menu("mnuFile")->title(), QStringLiteral("&Datei"));
        QCOMPARE(menu("mnuEdit")->title(), QStringLiteral("&Bearbeiten"));
        QCOMPARE(menu("mnuTools")->title(), QStringLiteral("E&xtras"));
        QCOMPARE(menu("mnuChangeCase")->title(), QStringLiteral("&Groß-/Kleinschreibung"));
        QAction *save = m_w->action(Cmd::actFileSaveAs);
        QCOMPARE(save->text(), QStringLiteral("Speichern &unter"));
        QCOMPARE(save->statusTip(),
                 QStringLiteral("Die aktuelle Datei unter einem neuen Namen speichern"));
        QCOMPARE(m_w->action(Cmd::actFind)->text(), QStringLiteral("&Suchen"));
        // This test binds no subsystem: their commands say so.
        QCOMPARE(m_w->action(Cmd::actSpellCheck)->toolTip(),
                 QStringLiteral("Noch nicht verfügbar"));
        // The menu bar's accelerators stay distinct.
        QSet<QChar> keys;
        // Takes the letter after the ampersand in lower case, so "&Datei" claims d and "E&xtras"
        // claims x. A title without an ampersand fails before the letter is looked up.
        for (QAction *a : m_w->menuBar()->actions()) {
            const QString t = a->text();
            const qsizetype at = t.indexOf(QLatin1Char('&'));
            QVERIFY2(at >= 0 && !keys.contains(t.at(at + 1).toLower()), qPrintable(t));
            keys.insert(t.at(at + 1).toLower());
        }
    }

    void aGermanDesktopGetsGermanStatusAndMessages()
    {
        QVERIFY(VellumoApplication::installTranslations(QLocale(QLocale::German)));
        startWindow();
        m_w->action(Cmd::actFileNew)->trigger();
        QStringList panels;
        // The labels are searched by what they show, so their order and names in the status bar do
        // not matter.
        for (QLabel *l : m_w->statusBar()->findChildren<QLabel *>())
            panels << l->text();
        QVERIFY2(panels.contains(QStringLiteral(" Zeile 1, Spalte 1")),
                 qPrintable(panels.join('|')));
        QVERIFY2(!panels.filter(QRegularExpression(QStringLiteral("^ Zeilen: \\d+$"))).isEmpty(),
                 qPrintable(panels.join('|')));

        // Closing the changed document asks in German, with Qt's own buttons.
        tabs().CurrentView()->insertAtCaret(QStringLiteral("x"));
        // The answer must be set before the close is triggered, because the question is asked
        // during that call.
        m_prompts->answer(QMessageBox::Cancel);
        m_w->action(Cmd::actFileClose)->trigger();
        QCOMPARE(m_prompts->asked().size(), 1);
        QVERIFY2(m_prompts->asked()[0].text.startsWith(QStringLiteral("Änderungen an ")),
                 qPrintable(m_prompts->asked()[0].text));
        ShowError(QStringLiteral("x"));
        QCOMPARE(m_prompts->asked().last().caption, QStringLiteral("Fehler"));
        // This text belongs to Qt, not to the program's .ts file, so it shows that Qt's own German
        // translation was installed as well.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
    }

    // English and any language without a translation keep the texts of the sources.
    void otherLanguagesKeepTheEnglishTexts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("untranslated") << QLocale(QLocale::Finnish);
        QTest::newRow("c") << QLocale::c();
    }
    void otherLanguagesKeepTheEnglishTexts()
    {
        QFETCH(QLocale, locale);
        // German goes in first, so the next call has to take it out again; starting from English,
        // a leftover translator would go unnoticed.
        VellumoApplication::installTranslations(QLocale(QLocale::German));
        // False means that no translation is in use, which is the expected result for English too.
        QVERIFY(!VellumoApplication::installTranslations(locale));
        startWindow();
        QCOMPARE(menu("mnuFile")->title(), QStringLiteral("&File"));
        QCOMPARE(m_w->action(Cmd::actFileSaveAs)->text(), QStringLiteral("Save &As"));
        QCOMPARE(m_w->action(Cmd::actFileSaveAs)->statusTip(),
                 QStringLiteral("Save the current file with a new name"));
    }
};

VELLUMO_GUI_TEST_MAIN_IMPL(TestTranslations, VellumoApplication)
#include "tst_translations.moc"
