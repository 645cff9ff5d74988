// The painted list of search hits: a model over the hits the search holds and a delegate that
// draws one hit (avatar, author, place and time, up to three lines of text with the words
// marked). Each row's text is laid out once per width and words, then drawn from the cache.
#pragma once

#include "api/models/message.h"

#include <QAbstractListModel>
#include <QCache>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <memory>

namespace tarvolin {

class Workspace;

class SearchHitsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit SearchHitsModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setHits(const QList<Message> &hits);
    const Message &hit(int row) const { return m_hits[row]; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Message> m_hits;
};

class SearchHitDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SearchHitDelegate(const Workspace &workspace, const SearchHitsModel &hits, QObject *parent = nullptr);

    // The words to mark; a change lays the rows out again.
    void setWords(const QString &words);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Laid
    {
        QString details;
        std::shared_ptr<QTextLayout> text;
        qreal textHeight = 0;
    };

    const Laid &laid(const Message &hit, int width) const;

    const Workspace &m_workspace;
    const SearchHitsModel &m_hits;
    QString m_words;
    mutable QCache<QString, Laid> m_laid;   // by message id and width
};

} // namespace tarvolin
