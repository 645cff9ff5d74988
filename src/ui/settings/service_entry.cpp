/*
 * Builds the entry of one service in one of two shapes fixed at construction: a linked row with a
 * subtitle, or an unlinked row with a message and explaining points below it. The refresh()
 * overloads then copy a linker's state onto the widgets already there: subtitle, message and
 * whether the button is enabled. They never switch the shape, so a service that becomes linked or
 * unlinked needs a new entry. Both turn an attempt's outcome into its sentence through
 * outcomeText() and show it with setMessage().
 */
#include "ui/settings/service_entry.h"

#include "l10n/l10n.h"
#include "state/games/steam_link.h"
#include "state/games/twitch_link.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// The sentence of an attempt's outcome for the service.
QString outcomeText(const L10n &l10n, LinkService service, LinkOutcome outcome)
{
    const bool steam = service == LinkService::Steam;
    switch (outcome) {
    case LinkOutcome::Cancelled:
        return l10n.connectionCancelled();
    case LinkOutcome::Expired:
        return l10n.timeRanOutTryAgain();
    case LinkOutcome::Taken:
        return steam ? l10n.steamAccountTaken() : l10n.twitchAccountTaken();
    // Leaves the switch for the general sentence below, which also answers for a value outside the
    // four cases.
    case LinkOutcome::Failed:
        break;
    }
    return steam ? l10n.couldntConnectSteam() : l10n.couldntConnectTwitch();
}

} // namespace

ServiceEntry::ServiceEntry(LinkService service, bool linked, std::function<void()> act, QWidget *parent)
    : QWidget(parent), m_linked(linked)
{
    const L10n &l10n = L10n::of();
    const bool steam = service == LinkService::Steam;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_button = linked ? smallButton(l10n.manageConnection(), SmallLook::Outlined)
                      : smallButton(l10n.connectAccount(), SmallLook::Filled);
    const QString name = steam ? QStringLiteral("Steam") : QStringLiteral("Twitch");
    // For example "steamConnect" for Steam not linked and "twitchManage" for Twitch linked.
    m_button->setObjectName(name.toLower() + (linked ? QStringLiteral("Manage") : QStringLiteral("Connect")));
    // The service is part of the accessible name because the visible text is the same on each
    // service's button.
    m_button->setAccessibleName(m_button->text() + u' ' + name);
    // A linked row starts without a subtitle; refresh() writes the account's name there.
    const QString subtitle = linked ? QString() : steam ? l10n.steamRowSubtitle() : l10n.twitchRowSubtitle();
    m_row = new ConnectionRow(new ServiceTile(service), name, subtitle, m_button, this);
    column->addWidget(m_row);
    // `act` is called unchecked, so it must hold a function.
    connect(m_button, &QPushButton::clicked, this, [act = std::move(act)] { act(); });
    // A linked entry ends here and m_message stays null, which setMessage() relies on to do
    // nothing.
    if (linked)
        return;
    m_message = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, this);
    m_message->setObjectName(QStringLiteral("linkMessage"));
    m_message->setContentsMargins(0, gap, 0, 0);   // the gap goes with the message
    column->addWidget(m_message);
    column->addSpacing(mediumGap);
    column->addWidget(steam ? linkPoints({{l10n.whatWeGet(), l10n.steamWhatWeGet()},
                                          {l10n.whoSeesIt(), l10n.steamWhoSees()},
                                          {l10n.howToRemoveIt(), l10n.steamHowToRemove()}},
                                         this)
                            : linkPoints({{l10n.whatWeGet(), l10n.twitchWhatWeGet()},
                                          {l10n.whatWeWontGet(), l10n.twitchWhatWeWontGet()},
                                          {l10n.howToRemoveIt(), l10n.twitchHowToRemove()}},
                                         this));
}

// No text hides the label, while an empty string still counts as a text and leaves it shown.
void ServiceEntry::setMessage(const std::optional<QString> &text, bool muted)
{
    if (!m_message)
        return;
    m_message->setText(text.value_or(QString()));
    m_message->setColourSlot(muted ? &TarvolinPalette::textMuted : &TarvolinPalette::textSecondary);
    m_message->setVisible(text.has_value());
}

// The entry does not keep its service, so the caller must pass the linker that belongs to it. An
// outcome goes before the note that Steam is unavailable: after a failed attempt with Steam
// unavailable the failure is shown, and the button is disabled all the same.
void ServiceEntry::refresh(const SteamLinking &steam)
{
    const L10n &l10n = L10n::of();
    const std::optional<SteamLink> &link = steam.link();
    // False also while there is no link information at all, which then reads as unavailable.
    const bool available = link && link->available;
    if (m_linked) {
        const QString name = link && link->displayName ? *link->displayName : l10n.steamAccount();
        m_row->setSubtitle(l10n.connectedDot() + name);
        m_button->setEnabled(true);
        return;
    }
    m_button->setEnabled(available && !steam.busy());
    if (const std::optional<LinkOutcome> outcome = steam.outcome())
        setMessage(outcomeText(l10n, LinkService::Steam, *outcome), false);
    else if (!available)
        setMessage(l10n.connectingSteamUnavailable(), true);
    else
        setMessage(std::nullopt, false);
}

// Unlike Steam there is no availability to check, so only a busy linker disables the button.
void ServiceEntry::refresh(const TwitchLinking &twitch)
{
    const L10n &l10n = L10n::of();
    if (m_linked) {
        const std::optional<TwitchLink> &link = twitch.link();
        // The login goes before the display name; with neither, the subtitle is the connected text
        // alone.
        const QString name = !link                ? QString()
                             : link->login        ? *link->login
                             : link->displayName ? *link->displayName
                                                  : QString();
        m_row->setSubtitle(l10n.connectedDot() + name);
        m_button->setEnabled(true);
        return;
    }
    m_button->setEnabled(!twitch.busy());
    if (const std::optional<LinkOutcome> outcome = twitch.outcome())
        setMessage(outcomeText(l10n, LinkService::Twitch, *outcome), false);
    else
        setMessage(std::nullopt, false);
}

} // namespace tarvolin
