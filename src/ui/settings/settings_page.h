// SettingsPage: one page of a settings frame: its navigation row, its identity (the title), what
// the search finds it by, and how its content is made.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

struct SettingsPage
{
    QString icon;
    QString title;
    std::optional<QString> badge;
    // Makes the page's content with `parent` as its parent.
    std::function<QWidget *(QWidget *parent)> builder;
    std::optional<QString> group;
    QStringList keywords;

    // Whether the search text `query` (trimmed and lower-cased already) finds the page: the
    // title or a keyword, lower-cased, contains it. The empty query finds every page.
    bool matches(const QString &query) const;
};

} // namespace tarvolin
