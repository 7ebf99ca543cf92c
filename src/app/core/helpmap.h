#pragma once

#include <QHash>
#include <QString>

// The map from help context numbers to help pages: data/help/contexts.txt, one line per
// number, "NUMBER<TAB>page.html#anchor<TAB>Title"; "#" starts a comment line.
class HelpMap
{
public:
    struct Topic
    {
        QString page; // "file.html#actFileNew"
        QString title;
    };

    static HelpMap load(const QString &fileName);
    static HelpMap parse(const QString &text);

    bool contains(int context) const { return m_topics.contains(context); }
    Topic topic(int context) const { return m_topics.value(context); }
    QList<int> contexts() const;

private:
    QHash<int, Topic> m_topics;
};
