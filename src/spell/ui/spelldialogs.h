#pragma once

#include "spell/core/thesaurus.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The question for one word of the spelling check. Modal: each word is one exec, and the
// result code says which button answered it.
class TfrmSpellCheck : public QDialog
{
    Q_OBJECT
public:
    enum Result
    {
        Close = 0,
        Ignore = 10,
        IgnoreAll,
        Change,
        ChangeAll,
        Add
    };

    explicit TfrmSpellCheck(QWidget *parent = nullptr);

    // caption: "Not in dictionary:", "Repeated word:" or "Double capitals:".
    void ask(const QString &caption, const QString &word, const QStringList &suggestions,
             const QString &changeTo, bool canChange);
    QString changeTo() const;

private:
    QLabel *m_caption;
    QLineEdit *m_word;
    QLineEdit *m_changeTo;
    QListWidget *m_suggestions;
    QPushButton *m_change;
    QPushButton *m_changeAll;
};

// The thesaurus: the meanings of a word, their synonyms, and the word to put in its place.
class TfrmThesaurus : public QDialog
{
    Q_OBJECT
public:
    using LookUp = std::function<QList<ThesaurusMeaning>(const QString &)>;

    TfrmThesaurus(LookUp lookUp, QWidget *parent = nullptr);

    void showWord(const QString &word, const QList<ThesaurusMeaning> &meanings);
    void setReplaceEnabled(bool on);
    QString replaceWith() const;

private:
    void meaningChanged();
    void lookUpClicked();

    LookUp m_lookUp;
    QList<ThesaurusMeaning> m_meanings;
    QLabel *m_lookedUp;
    QListWidget *m_meaningList;
    QListWidget *m_synonymList;
    QLineEdit *m_replaceWith;
    QPushButton *m_replace;
};
