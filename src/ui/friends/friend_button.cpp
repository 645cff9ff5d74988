/*
 * Keeps a button in step with one person's relationship in the store. refresh() derives m_state
 * and sets text, icon, colour and visibility from it; it runs at construction, on each workspace
 * change and on a theme or language change. A click starts the action for the current state in
 * m_tasks and does not touch the button itself, which waits for the next workspace change.
 */
#include "ui/friends/friend_button.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/theme_change.h"

#include <QEvent>
#include <QScopedValueRollback>

namespace tarvolin {

namespace {

constexpr int kIcon = 16;

} // namespace

FriendButton::FriendButton(Workspace &workspace, Member member, QWidget *parent)
    : QPushButton(parent), m_ws(workspace), m_member(std::move(member))
{
    setLook(this, looks::outlined);
    setIconSize(QSize(kIcon, kIcon));
    connect(this, &QPushButton::clicked, this, [this] {
        // Copied at the click, so the action fits what the button showed then even if a refresh
        // changes m_state.
        const friend_button::State state = m_state;
        m_tasks.start([&] { return attempt(this, friend_button::press(m_ws, state, m_member.accountId, m_member.username)); },
                      QStringLiteral("friends: friend button"));
    });
    connect(&workspace, &Workspace::changed, this, &FriendButton::refresh);
    refresh();
}

void FriendButton::refresh()
{
    using friend_button::State;
    // setPalette() below calls changeEvent() before it returns, so the flag must be set first. The
    // rollback restores its earlier value however this method is left.
    const QScopedValueRollback refreshing(m_refreshing, true);
    m_state = friend_button::stateOf(m_ws, m_member.accountId);
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const bool sent = m_state == State::Outgoing;
    setText(friend_button::label(m_state, L10n::of()));
    setIcon(m_state == State::Add || m_state == State::Incoming
                ? TarvolinIcon::icon(QStringLiteral("user-plus"), palette.text)
                : QIcon());
    // The request already sent reads as secondary.
    QPalette colours = this->palette();
    colours.setColor(QPalette::ButtonText, sent ? palette.textSecondary : palette.text);
    setPalette(colours);
    setVisible(m_state != State::Hidden);
}

void FriendButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Its own palette change comes back here: only the theme's and the language's are news.
    if (!m_refreshing && (isThemeChange(event) || event->type() == QEvent::LanguageChange))
        refresh();
}

} // namespace tarvolin
