/*
 * Finds the lookups for a message text by walking up its widgets to the nearest pane with a
 * provider, and announces each replaced scope.
 */
#include "ui/chat/mention_scope.h"

#include <QWidget>

namespace tarvolin {

MentionScopeProvider::MentionScopeProvider(QWidget *pane) : QObject(pane) {}

void MentionScopeProvider::setScope(MentionScope scope)
{
    m_scope = std::move(scope);
    Q_EMIT changed();
}

MentionScopeProvider *MentionScopeProvider::of(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        // Only direct children count, so an outer widget does not pick up the provider of a pane
        // nested inside it.
        if (auto *provider = at->findChild<MentionScopeProvider *>(QString(), Qt::FindDirectChildrenOnly))
            return provider;
    }
    return nullptr;
}

const MentionScope *MentionScope::maybeOf(const QWidget *widget)
{
    const MentionScopeProvider *provider = MentionScopeProvider::of(widget);
    return provider ? &provider->scope() : nullptr;
}

} // namespace tarvolin
