// The lookups that message text resolves its references with: names of people, roles and
// channels, emoji pictures, and what a tap on a reference does. The chat pane fills one from the
// store and provides it to every message text below it.
#pragma once

#include <QColor>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tarvolin {

struct MentionScope {
    struct RoleLook {
        std::optional<QColor> colour;
        QString name;
    };

    QString meId;
    std::function<std::optional<QString>(const QString &accountId)> personName;
    std::function<void(QWidget *context, const QString &accountId)> onPerson;
    std::function<std::optional<RoleLook>(const QString &roleId)> roleOf;
    QSet<QString> ownRoleIds;
    std::function<std::optional<QString>(const QString &channelId)> channelName;
    std::function<void(const QString &channelId)> onChannel;
    std::function<std::optional<QString>(const QString &emojiId)> emojiUrl;
    // True when the app handled the address itself (an invite link); false lets the text open it.
    std::function<bool(const QString &address)> onLink;

    // The scope provided nearest above `widget`, or none.
    static const MentionScope *maybeOf(const QWidget *widget);
};

// Holds a pane's scope for the message texts inside the pane. Replacing the scope rebuilds them.
class MentionScopeProvider : public QObject
{
    Q_OBJECT

public:
    explicit MentionScopeProvider(QWidget *pane);

    const MentionScope &scope() const { return m_scope; }
    void setScope(MentionScope scope);

    // The provider of the nearest widget at or above `widget` that has one.
    static MentionScopeProvider *of(const QWidget *widget);

Q_SIGNALS:
    void changed();

private:
    MentionScope m_scope;
};

} // namespace tarvolin
