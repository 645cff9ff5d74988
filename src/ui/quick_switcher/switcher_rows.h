// The quick switcher's choice of rows: which places a query and a mode keep, in which order, and
// what an empty query starts with (the place to go back to, then the favourites). Widget-free:
// the switcher's window only shows what this gives.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tarvolin {

enum class SwitcherMode { All, Mentions, Unread };

// One place the switcher can go to.
struct SwitcherPlace {
    SwitcherPlace(std::optional<QString> id, QString icon, QString name, QString detail, bool unread = false,
                  bool muted = false, int mentions = 0, std::function<QCoro::Task<>()> open = {});

    std::optional<QString> id;   // the channel; none for a friend without a conversation
    QString icon;
    QString name;
    QString detail;
    bool unread;
    bool muted;
    int mentions;
    std::function<QCoro::Task<>()> open;

    // Lower-cased once, for matching every keystroke.
    QString nameKey;
    QString detailKey;
};

struct SwitcherRows {
    QList<int> rows;     // indexes into the places, in display order
    bool hasBack = false;   // the first row is the place to go back to
    int favorites = 0;      // the rows after the back row that are favourites
};

// Mentions first, then unread, then the rest.
int switcherBase(const SwitcherPlace &place);
// The base, 3 more when the name does not start with the (lower-cased) query.
int switcherRank(const SwitcherPlace &place, const QString &query);

// `backId` is the place to go back to; `favorites` the account's, in stored order.
SwitcherRows switcherRows(const QList<SwitcherPlace> &places, const QString &text, SwitcherMode mode,
                          const std::optional<QString> &backId, const QStringList &favorites);

// The counts beside the mode labels: places with mentions, and places unread or with mentions.
struct SwitcherCounts {
    int mentions = 0;
    int unread = 0;
};
SwitcherCounts switcherCounts(const QList<SwitcherPlace> &places);

} // namespace tarvolin
