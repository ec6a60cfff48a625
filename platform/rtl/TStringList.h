#pragma once

#include <QString>
#include <QStringList>

// Ordered, unsorted list of texts. Reading or replacing an entry outside the
// list raises EStringListError "List index out of bounds (%d)".
class TStringList {
public:
    int Count() const;
    int Add(const QString &text);
    QString Strings(int index) const;
    void Put(int index, const QString &text);

private:
    void checkIndex(int index) const;
    QStringList m_items;
};
