#include "spelldialogs.h"

#include "app/ui/formsettings.h"
#include "app/ui/helpwindow.h"
#include "app/ui/prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

} // namespace

TfrmSpellCheck::TfrmSpellCheck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpellCheck"));
    setWindowTitle(QStringLiteral("Spell Check"));
    m_caption = named(new QLabel(this), "lblWord");
    m_word = named(new QLineEdit(this), "txtWord");
    m_word->setReadOnly(true);
    m_word->setAccessibleName(QStringLiteral("Word"));
    auto *changeLabel = new QLabel(QStringLiteral("C&hange to:"), this);
    m_changeTo = named(new QLineEdit(this), "txtChangeTo");
    changeLabel->setBuddy(m_changeTo);
    auto *suggestLabel = new QLabel(QStringLiteral("&Suggestions:"), this);
    m_suggestions = named(new QListWidget(this), "lstSuggestions");
    suggestLabel->setBuddy(m_suggestions);
    m_suggestions->setAccessibleName(QStringLiteral("Suggestions"));

    auto *ignore = namedButton(this, "cmdIgnore", QStringLiteral("&Ignore"));
    auto *ignoreAll = namedButton(this, "cmdIgnoreAll", QStringLiteral("I&gnore All"));
    m_change = namedButton(this, "cmdChange", QStringLiteral("&Change"));
    m_changeAll = namedButton(this, "cmdChangeAll", QStringLiteral("Change A&ll"));
    auto *add = namedButton(this, "cmdAdd", QStringLiteral("&Add"));
    auto *help = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    auto *close = namedButton(this, "cmdClose", QStringLiteral("Close"));
    m_change->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(m_caption, 0, 0);
    grid->addWidget(m_word, 0, 1);
    grid->addWidget(changeLabel, 1, 0);
    grid->addWidget(m_changeTo, 1, 1);
    grid->addWidget(suggestLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_suggestions, 2, 1);
    auto *buttons = buttonColumn({ignore, ignoreAll, m_change, m_changeAll, add, help, close});
    auto *top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    connect(ignore, &QPushButton::clicked, this, [this] { done(Ignore); });
    connect(ignoreAll, &QPushButton::clicked, this, [this] { done(IgnoreAll); });
    connect(m_change, &QPushButton::clicked, this, [this] { done(Change); });
    connect(m_changeAll, &QPushButton::clicked, this, [this] { done(ChangeAll); });
    connect(add, &QPushButton::clicked, this, [this] { done(Add); });
    connect(close, &QPushButton::clicked, this, [this] { done(Close); });
    connect(help, &QPushButton::clicked, this,
            [this] { HelpWindow::instance(parentWidget())->showContext(6008); });
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_change->isEnabled())
            done(Change);
    });
}

void TfrmSpellCheck::ask(const QString &caption, const QString &word,
                         const QStringList &suggestions, const QString &changeTo, bool canChange)
{
    m_caption->setText(caption);
    m_word->setAccessibleDescription(caption);
    m_word->setText(word);
    m_suggestions->blockSignals(true);
    m_suggestions->clear();
    m_suggestions->addItems(suggestions);
    const int i = int(suggestions.indexOf(changeTo));
    if (i >= 0)
        m_suggestions->setCurrentRow(i);
    m_suggestions->blockSignals(false);
    m_changeTo->setText(changeTo);
    m_change->setEnabled(canChange);
    m_changeAll->setEnabled(canChange);
    m_changeTo->setFocus();
    m_changeTo->selectAll();
}

QString TfrmSpellCheck::changeTo() const
{
    // The text is returned as typed, so it can be empty or have blanks at its ends, unlike
    // replaceWith() of the thesaurus.
    return m_changeTo->text();
}

TfrmThesaurus::TfrmThesaurus(LookUp lookUp, QWidget *parent)
    : QDialog(parent), m_lookUp(std::move(lookUp))
{
    setObjectName(QStringLiteral("frmThesaurus"));
    setWindowTitle(QStringLiteral("Thesaurus"));
    m_lookedUp = named(new QLabel(this), "lblLookedUp");
    auto *meaningLabel = new QLabel(QStringLiteral("&Meanings:"), this);
    m_meaningList = named(new QListWidget(this), "lstMeanings");
    meaningLabel->setBuddy(m_meaningList);
    m_meaningList->setAccessibleName(QStringLiteral("Meanings"));
    auto *synonymLabel = new QLabel(QStringLiteral("&Synonyms:"), this);
    m_synonymList = named(new QListWidget(this), "lstSynonyms");
    synonymLabel->setBuddy(m_synonymList);
    m_synonymList->setAccessibleName(QStringLiteral("Synonyms"));
    auto *replaceLabel = new QLabel(QStringLiteral("Replace &with:"), this);
    m_replaceWith = named(new QLineEdit(this), "txtReplaceWith");
    replaceLabel->setBuddy(m_replaceWith);

    auto *lookUpButton = namedButton(this, "cmdLookUp", QStringLiteral("&Look Up"));
    m_replace = namedButton(this, "cmdReplace", QStringLiteral("&Replace"));
    auto *help = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    auto *cancel = namedButton(this, "cmdCancel", QStringLiteral("Cancel"));
    m_replace->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(m_lookedUp, 0, 0, 1, 2);
    grid->addWidget(meaningLabel, 1, 0);
    grid->addWidget(synonymLabel, 1, 1);
    grid->addWidget(m_meaningList, 2, 0);
    grid->addWidget(m_synonymList, 2, 1);
    grid->addWidget(replaceLabel, 3, 0);
    grid->addWidget(m_replaceWith, 3, 1);
    auto *buttons = buttonColumn({lookUpButton, m_replace, help, cancel});
    auto *top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    connect(m_meaningList, &QListWidget::currentRowChanged, this, &TfrmThesaurus::meaningChanged);
    connect(m_synonymList, &QListWidget::currentTextChanged, this, [this](const QString &s) {
        if (!s.isEmpty())
            m_replaceWith->setText(Thesaurus::plainSynonym(s));
    });
    connect(m_synonymList, &QListWidget::itemDoubleClicked, this, &TfrmThesaurus::lookUpClicked);
    connect(lookUpButton, &QPushButton::clicked, this, &TfrmThesaurus::lookUpClicked);
    connect(m_replace, &QPushButton::clicked, this, [this] {
        if (!replaceWith().isEmpty())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { HelpWindow::instance(parentWidget())->showContext(6009); });
}

void TfrmThesaurus::showWord(const QString &word, const QList<ThesaurusMeaning> &meanings)
{
    // Stored before a row is selected below, because meaningChanged() uses the row number as an
    // index into this list. The rows must keep the same order as the meanings.
    m_meanings = meanings;
    m_lookedUp->setText(QStringLiteral("Looked up: ") + word);
    m_meaningList->blockSignals(true);
    m_meaningList->clear();
    for (const ThesaurusMeaning &m : meanings)
        m_meaningList->addItem(m.definition);
    m_meaningList->blockSignals(false);
    m_synonymList->clear();
    m_replaceWith->clear();
    // Signals are on again by now, so selecting the first row runs meaningChanged(), which fills
    // the synonyms and, through their first row, the replacement box.
    if (!meanings.isEmpty())
        m_meaningList->setCurrentRow(0);
}

void TfrmThesaurus::meaningChanged()
{
    const int row = m_meaningList->currentRow();
    m_synonymList->clear();
    // The row is -1 when nothing is selected; the synonym list then stays empty.
    if (row < 0 || row >= m_meanings.size())
        return;
    m_synonymList->addItems(m_meanings.at(row).synonyms);
    if (m_synonymList->count() > 0)
        m_synonymList->setCurrentRow(0);
}

void TfrmThesaurus::lookUpClicked()
{
    const QString word = replaceWith().trimmed();
    if (word.isEmpty())
        return;
    // The look-up function given to the constructor must be callable, since calling an empty
    // std::function throws. When it finds nothing, the user is told and the meanings on show stay
    // as they are.
    const QList<ThesaurusMeaning> meanings = m_lookUp(word);
    if (meanings.isEmpty()) {
        ShowInfo(QStringLiteral("No synonyms were found for ") + word + QStringLiteral("."));
        return;
    }
    showWord(word, meanings);
}

void TfrmThesaurus::setReplaceEnabled(bool on)
{
    // In this dialog accept() is reached only from this button, so turning it off still allows
    // browsing and look-ups but no replacement.
    m_replace->setEnabled(on);
}

QString TfrmThesaurus::replaceWith() const
{
    return m_replaceWith->text().trimmed();
}
