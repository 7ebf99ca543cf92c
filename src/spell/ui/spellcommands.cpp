/*
 * Runs the spelling check and the thesaurus on the current view. Both read the language from the
 * settings and use a dictionary or thesaurus that is kept between calls. The check goes line by
 * line: the scanner supplies words, the dictionary judges them, the dialog asks about a doubtful
 * one, and the line is scanned afresh after each answer because its columns may have moved. The
 * thesaurus command looks up one word and replaces it with the synonym chosen.
 */
#include "spellcommands.h"

#include "app/core/settingsstore.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "spell/core/spelldictionary.h"
#include "spell/core/thesaurus.h"
#include "spell/core/wordscanner.h"
#include "spelldialogs.h"

#include <QHash>
#include <QSet>

#include <climits>
#include <memory>

namespace {

// The checker's configuration, in its own section of the settings store.
struct SpellSettings
{
    QString language;
    ScanOptions scan;
};

SpellSettings readSettings()
{
    QSettings &s = SettingsStore::instance().settings();
    // The settings object is shared, so this group must be closed again by endGroup() below on
    // every path. The flags count as on when they are not stored.
    s.beginGroup(QStringLiteral("SpellCheck"));
    SpellSettings out;
    out.language = s.value(QStringLiteral("Dictionary")).toString().trimmed();
    if (out.language.isEmpty())
        out.language = SpellDictionary::defaultLanguage();
    auto flag = [&s](const char *key) { return s.value(QLatin1String(key), true).toBool(); };
    out.scan.skipNumbers = flag("IgnoreNumbers");
    out.scan.skipInternetAddresses = flag("IgnoreInternetAddresses");
    out.scan.skipAbbreviations = flag("IgnoreAbbreviations");
    out.scan.repeatedWords = flag("ReportRepeatedWords");
    out.scan.doubleCapitals = flag("ReportDoubleCapitals");
    s.endGroup();
    return out;
}

// Loaded once and kept for the run, so Ignore All lasts the session. A missing dictionary
// is looked for again next time.
SpellDictionary *dictionary(const QString &language)
{
    static std::unique_ptr<SpellDictionary> dict;
    if (dict && dict->isOpen() && dict->language() == language)
        return dict.get();
    // Asking for another language replaces the object, and with it the words ignored so far; a
    // pointer from an earlier call is then no longer valid.
    dict = std::make_unique<SpellDictionary>();
    return dict->open(language) ? dict.get() : nullptr;
}

Thesaurus *thesaurus(const QString &language)
{
    static std::unique_ptr<Thesaurus> thes;
    // Thesaurus does not tell its language, so it is remembered here to notice a change of the
    // setting.
    static QString loaded;
    if (thes && thes->isOpen() && loaded == language)
        return thes.get();
    thes = std::make_unique<Thesaurus>();
    loaded = language;
    return thes->open(language) ? thes.get() : nullptr;
}

// The word with a capital only at its start: the usual fix for "THe".
QString fixDoubleCapitals(const QString &word)
{
    return word.left(1) + word.mid(1).toLower();
}

// One pass over the document or selection. The answers in m_changeAll and m_ignoredRepeats end
// with it, while ignored and learnt words go to the dictionary, which outlives the run.
class SpellRun
{
public:
    SpellRun(QWidget *main, EditorView *view, SpellDictionary *dict, const ScanOptions &options)
        : m_main(main), m_view(view), m_dict(dict), m_scanner(options),
          m_readOnly(view->isReadOnly())
    {
    }

    // False when the user closed the dialog before the end.
    bool run();

private:
    bool checkLine(int line, int from, int *to);
    bool needsReport(const ScannedWord &w) const;
    int ask(const ScannedWord &w, QString *changeTo);
    void replace(int line, int start, int end, const QString &text, int *to);

    QWidget *m_main;
    EditorView *m_view;
    SpellDictionary *m_dict;
    WordScanner m_scanner;
    bool m_readOnly;
    QString m_carry; // the last word of the lines done, for repetitions over a line break
    // From the word exactly as written to its replacement, so "Teh" and "teh" are separate
    // entries.
    QHash<QString, QString> m_changeAll;
    QSet<QString> m_ignoredRepeats; // Ignore All on a repetition: that word's repetitions
    std::unique_ptr<TfrmSpellCheck> m_dialog;
};

bool SpellRun::run()
{
    int firstLine = m_view->caretLine(), firstColumn = m_view->caretColumn();
    int lastLine = m_view->lineCount() - 1, lastColumn = INT_MAX;
    const bool block = m_view->hasSelection() && m_view->isBlockSelection();
    if (m_view->hasSelection()) {
        const SelectionRect r = m_view->selectionRect();
        firstLine = r.firstLine;
        firstColumn = r.firstColumn;
        lastLine = r.lastLine;
        lastColumn = r.lastColumn;
    }
    for (int l = firstLine; l <= lastLine && l < m_view->lineCount(); ++l) {
        const int from = (l == firstLine || block) ? firstColumn : 0;
        // A fresh copy for each line: checkLine shifts it with its changes, and that shift must
        // not reach the next line.
        int to = (l == lastLine || block) ? lastColumn : INT_MAX;
        if (!checkLine(l, from, &to))
            return false;
    }
    return true;
}

bool SpellRun::needsReport(const ScannedWord &w) const
{
    // A repetition is asked about unless ignored; double capitals only when the dictionary does
    // not know the word as it is ("MHz").
    if (w.kind == ScannedWord::Kind::Repeated)
        return !m_ignoredRepeats.contains(w.text.toLower());
    // A word with double capitals takes this path too, so one that is known or ignored as written
    // passes.
    return !m_dict->check(w.text);
}

// Checks the words of one line from column from up to column to (moved along with the
// changes made on the line). The line is scanned again after each change.
bool SpellRun::checkLine(int line, int from, int *to)
{
    // Each new scan of the line has to start from the word that ended the line before. m_carry is
    // therefore replaced only when this line is finished.
    const QString carryAtStart = m_carry;
    bool answered = false;
    for (;;) {
        QString carry = carryAtStart;
        const QList<ScannedWord> words = m_scanner.scan(m_view->line(line), &carry);
        const ScannedWord *hit = nullptr;
        bool changed = false;
        for (const ScannedWord &w : words) {
            // At the start a word the caret is inside counts; after an answer only the words
            // from there on, so no replacement is looked at again.
            if (w.start + w.length <= from || (answered && w.start < from))
                continue;
            // Only the start counts: a word that begins before the limit is checked whole, even if
            // it reaches beyond.
            if (w.start >= *to)
                break;
            const auto all = m_changeAll.constFind(w.text);
            // No test for a read-only view is needed, since m_changeAll gets no entries there.
            // Repetitions are left out because the complaint is about the pair, not the spelling.
            if (all != m_changeAll.constEnd() && w.kind != ScannedWord::Kind::Repeated) {
                replace(line, w.start, w.start + w.length, all.value(), to);
                from = w.start + int(all.value().size());
                changed = answered = true;
                break;
            }
            if (needsReport(w)) {
                hit = &w;
                break;
            }
        }
        // The remaining words hold columns from before the replacement, so the line is scanned
        // again.
        if (changed)
            continue;
        if (!hit) {
            m_carry = carry;
            return true;
        }
        const ScannedWord w = *hit;
        // The view shows the word the question is about.
        m_view->selectRange(w.start, line, w.start + w.length, line, false);
        m_view->centreCaret();
        QString changeTo;
        const int answer = ask(w, &changeTo);
        answered = true;
        // A repetition with an empty replacement is deleted together with its gap: "the the cat"
        // loses columns 3 to 7 and becomes "the cat". If the user typed something instead, only
        // the second word is replaced and the gap stays.
        const int start =
            w.kind == ScannedWord::Kind::Repeated && changeTo.isEmpty() ? w.gapStart : w.start;
        const int end = w.start + w.length;
        switch (answer) {
        case TfrmSpellCheck::Ignore:
            from = end;
            break;
        case TfrmSpellCheck::IgnoreAll:
            // Silences only further repetitions of this word; its spelling is not thereby
            // accepted.
            if (w.kind == ScannedWord::Kind::Repeated)
                m_ignoredRepeats.insert(w.text.toLower());
            else
                m_dict->ignore(w.text);
            from = end;
            break;
        case TfrmSpellCheck::Add:
            if (!m_dict->learn(w.text))
                ShowError(QStringLiteral("The word could not be added to the personal word "
                                         "list ") +
                          SpellDictionary::personalListPath() + QStringLiteral("."));
            from = end;
            break;
        case TfrmSpellCheck::ChangeAll:
        case TfrmSpellCheck::Change:
            // Nothing to change, so the answer works like Ignore, and Change All leaves no entry
            // behind.
            if (m_readOnly || (changeTo == w.text)) {
                from = end;
                break;
            }
            if (answer == TfrmSpellCheck::ChangeAll && w.kind != ScannedWord::Kind::Repeated)
                m_changeAll.insert(w.text, changeTo);
            replace(line, start, end, changeTo, to);
            // Continues behind the new text, so that a replacement the dictionary does not know is
            // not asked about in turn.
            from = start + int(changeTo.size());
            break;
        // Any other result, such as closing the dialog, ends the whole run.
        default:
            return false;
        }
    }
}

int SpellRun::ask(const ScannedWord &w, QString *changeTo)
{
    QString caption;
    QStringList suggestions;
    switch (w.kind) {
    case ScannedWord::Kind::Repeated:
        caption = QStringLiteral("Repeated word:");
        break;
    case ScannedWord::Kind::DoubleCapitals:
        caption = QStringLiteral("Double capitals:");
        // The repaired capitals come first and so become the proposal: "THe" offers "The" before
        // the dictionary's suggestions, which are added without repeating it.
        suggestions.append(fixDoubleCapitals(w.text));
        for (const QString &s : m_dict->suggest(w.text))
            if (!suggestions.contains(s))
                suggestions.append(s);
        break;
    case ScannedWord::Kind::Check:
        caption = QStringLiteral("Not in dictionary:");
        suggestions = m_dict->suggest(w.text);
        break;
    }
    // An empty proposal for a repetition makes Change delete the second word. Without suggestions
    // the word itself is proposed, ready for editing by hand.
    const QString proposal = w.kind == ScannedWord::Kind::Repeated
                                 ? QString()
                                 : (suggestions.isEmpty() ? w.text : suggestions.first());
    // Created at the first question and reused for the rest of the run, so a text without findings
    // never builds it.
    if (!m_dialog)
        m_dialog = std::make_unique<TfrmSpellCheck>(m_main);
    m_dialog->ask(caption, w.text, suggestions, proposal, !m_readOnly);
    const int result = prompts().execDialog(m_dialog.get());
    *changeTo = m_dialog->changeTo();
    return result;
}

void SpellRun::replace(int line, int start, int end, const QString &text, int *to)
{
    m_view->selectRange(start, line, end, line, false);
    m_view->replaceSelection(text);
    // Keeps the limit on the same character: replacing "teh" by "there" moves a limit of 20 to 22.
    // INT_MAX stands for the end of the line and must stay as it is, as adding to it would
    // overflow.
    if (*to != INT_MAX)
        *to += int(text.size()) - (end - start);
}

void runSpellCheck(Workspace &ws)
{
    QWidget *main = ws.window();
    EditorView *view = ws.currentView();
    if (!view)
        return;
    const SpellSettings settings = readSettings();
    SpellDictionary *dict = dictionary(settings.language);
    if (!dict) {
        ShowError(QStringLiteral("No spelling dictionary was found."));
        return;
    }
    SpellRun run(main, view, dict, settings.scan);
    // A run the user broke off ends without the message.
    if (run.run())
        ShowInfo(QStringLiteral("The spelling check is complete."));
}

// The selected word without the line break the selected text ends with.
QString selectedWord(EditorView *view)
{
    QString text = view->selectedTextWithBreaks();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

void runThesaurus(Workspace &ws)
{
    QWidget *main = ws.window();
    EditorView *view = ws.currentView();
    if (!view)
        return;
    Thesaurus *thes = thesaurus(readSettings().language);
    if (!thes) {
        ShowError(QStringLiteral("No thesaurus was found."));
        return;
    }
    if (!view->hasSelection())
        view->selectWordAtCaret();
    const QString selected = selectedWord(view);
    // Both forms are kept: the trimmed word is looked up, and selected still has the surrounding
    // blanks that are put back at the end.
    const QString word = selected.trimmed();
    // A selection over several lines is no single word and is dropped without a message.
    if (word.isEmpty() || word.contains(QLatin1Char('\n')))
        return;
    const QList<ThesaurusMeaning> meanings = thes->lookUp(word);
    if (meanings.isEmpty()) {
        ShowInfo(QStringLiteral("No synonyms were found for ") + word + QStringLiteral("."));
        return;
    }
    // The function lets the dialog look up further words by itself. The thesaurus it captures is
    // kept by thesaurus() and outlives this modal dialog.
    TfrmThesaurus dialog([thes](const QString &w) { return thes->lookUp(w); }, main);
    dialog.showWord(word, meanings);
    dialog.setReplaceEnabled(!view->isReadOnly());
    if (prompts().execDialog(&dialog) != QDialog::Accepted || view->isReadOnly())
        return;
    QString with = dialog.replaceWith();
    if (with.isEmpty())
        return;
    // A capitalised word gets a capitalised synonym.
    if (word.at(0).isUpper() && with.at(0).isLower())
        with[0] = with.at(0).toUpper();
    // Puts back the blanks around the word: with " House " selected and "home" chosen, lead is 1
    // and the text becomes " Home ".
    const int lead = int(selected.indexOf(word));
    view->replaceSelection(selected.left(lead) + with + selected.mid(lead + word.size()));
}

} // namespace

// The handlers hold ws by reference, so it must live as long as they can be called. The view is
// looked up at each call and may differ from one to the next.
void installSpellCommands(Workspace &ws)
{
    CommandSet &c = ws.commands();
    c.bind(Cmd::actSpellCheck, [&ws] { runSpellCheck(ws); });
    c.bind(Cmd::actThesaurus, [&ws] { runThesaurus(ws); });
}
