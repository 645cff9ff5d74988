// The entries of a context menu or an action sheet: actions in groups, and the optional row of
// quick reactions above them.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tarvolin {

struct MessageAction {
    QString icon;
    QString label;
    std::function<void()> action;    // runs once the menu or sheet has closed
    bool danger = false;             // icon and label in the danger colour
    std::optional<QString> detail;   // a short note after the label
    std::optional<QString> keys;     // the shortcut, shown as a key cap; menus only
};

using ActionGroup = QList<MessageAction>;

struct QuickReactions {
    // Makes one face's view for a button; called once per button shown.
    using Face = std::function<QWidget *()>;

    QList<Face> faces;
    std::function<void(int index)> onPick;   // with the index of the chosen face
    std::function<void()> onMore;            // opens the full reaction picker; none hides its button
    QString moreLabel;                       // tooltip and screen-reader label of the last button
};

} // namespace tarvolin
