/*
 * Builds the card on which the user confirms an account before it is connected. The two functions
 * at the end turn a Steam or Twitch link in progress into the card's texts, picture and optional
 * link; they leave `connect` and `notMine` unset, so these are the caller's to add. The
 * constructor lays out the parts and moves the callbacks into the buttons. m_choice holds the
 * answer of the checkbox and is what `connect` receives, while m_busy keeps it from changing once
 * work has begun.
 */
#include "ui/settings/confirm_card.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/sign_in_address.h"
#include "state/games/steam_link.h"
#include "state/games/twitch_link.h"
#include "ui/common/divider.h"
#include "ui/common/elided_label.h"
#include "ui/settings/connection_parts.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

constexpr int kPadding = 20;
constexpr int kPartsGap = 16;
constexpr int kAccountRadius = 7;
constexpr int kPointGap = 6;
constexpr int kPointIcon = 16;
constexpr int kLinkIcon = 14;
constexpr int kCheck = 20;
constexpr tokens::TextStyle kTitle{16, 1.5, tokens::semiBold};
constexpr tokens::TextStyle kSmall = tokens::bodySmall;
constexpr tokens::TextStyle kPoint{13, 18.0 / 13.0, tokens::regular};

} // namespace

ConfirmCard::ConfirmCard(Fill fill, std::function<void(const QUrl &)> open, QWidget *parent)
    : QWidget(parent)
{
    auto *fillLayout = new QVBoxLayout(this);
    fillLayout->setContentsMargins(0, 0, 0, 0);
    auto *box = new ConnectionBox(10, false, this);
    fillLayout->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kPartsGap);

    column->addWidget(settingsLabel(fill.title, kTitle, &TarvolinPalette::text, box));

    auto *account = new ConnectionBox(kAccountRadius, true, box);
    auto *accountRow = new QHBoxLayout(account);
    accountRow->setContentsMargins(mediumGap, mediumGap, mediumGap, mediumGap);
    accountRow->setSpacing(mediumGap);
    accountRow->addWidget(accountFace(fill.faceName, fill.picture, account), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(smallGap);
    texts->addWidget(new ElidedLabel(fill.name, rowTitle, &TarvolinPalette::text, account));
    if (fill.detail) {
        auto *detail = new ElidedLabel(*fill.detail, kSmall, &TarvolinPalette::textMuted, account);
        detail->setObjectName(QStringLiteral("confirmDetail"));
        texts->addWidget(detail);
    }
    if (fill.link) {
        auto *link = new QPushButton(fill.link->first, account);
        link->setObjectName(QStringLiteral("confirmLink"));
        setLook(link, "");
        link->setFont(TarvolinTheme::font(kSmall.withWeight(tokens::semiBold)));
        link->setLayoutDirection(Qt::RightToLeft);   // the icon after the label
        link->setIcon(TarvolinIcon::icon(QStringLiteral("external"), TarvolinTheme::paletteOf(this).accentText));
        link->setIconSize({kLinkIcon, kLinkIcon});
        link->setCursor(Qt::PointingHandCursor);
        // Copied, as `open` is, because the click comes after the constructor's `fill` is gone.
        const QUrl address = fill.link->second;
        connect(link, &QPushButton::clicked, this, [open, address] {
            if (open)
                open(address);
        });
        // The button runs right to left for the sake of its icon, and its own direction would
        // mirror a plain AlignLeft to the right edge. AlignAbsolute keeps it under the name.
        texts->addWidget(link, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    }
    accountRow->addLayout(texts, 1);
    column->addWidget(account);

    auto *points = new QVBoxLayout;
    points->setSpacing(kPointGap);
    for (const auto &[icon, text] : fill.points) {
        auto *line = new QHBoxLayout;
        line->setSpacing(gap);
        auto *mark = new TarvolinIcon(icon, kPointIcon, TarvolinTheme::paletteOf(this).textMuted, box);
        line->addWidget(mark, 0, Qt::AlignTop);
        line->addWidget(settingsLabel(text, kPoint, &TarvolinPalette::textMuted, box), 1);
        points->addLayout(line);
    }
    column->addLayout(points);

    auto *choiceArea = new QVBoxLayout;
    choiceArea->setSpacing(mediumGap);
    choiceArea->addWidget(new Divider(Qt::Horizontal, box));
    // A widget and not a bare layout, so that mousePressEvent can ask for its geometry.
    m_choiceRow = new QWidget(box);
    auto *choiceRow = new QHBoxLayout(m_choiceRow);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    choiceRow->setSpacing(mediumGap);
    m_box = new QCheckBox(m_choiceRow);
    // Checked before the connection below exists, so m_choice is not told of it and has to start
    // out true as well.
    m_box->setChecked(true);
    m_box->setMinimumSize(kCheck, kCheck);
    m_box->setAccessibleName(fill.choiceLabel);
    connect(m_box, &QCheckBox::toggled, this, [this](bool on) { m_choice = on; });
    choiceRow->addWidget(m_box, 0, Qt::AlignTop);
    auto *choiceTexts = new QVBoxLayout;
    choiceTexts->setSpacing(smallGap);
    choiceTexts->addWidget(settingsLabel(fill.choiceLabel, tokens::labelLarge, &TarvolinPalette::text, m_choiceRow));
    choiceTexts->addWidget(settingsLabel(fill.choiceHint, kSmall, &TarvolinPalette::textMuted, m_choiceRow));
    choiceRow->addLayout(choiceTexts, 1);
    choiceArea->addWidget(m_choiceRow);
    column->addLayout(choiceArea);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(gap);
    buttons->addStretch(1);
    const L10n &l10n = L10n::of();
    m_notMine = new QPushButton(l10n.notMyAccount(), box);
    m_notMine->setObjectName(QStringLiteral("notMine"));
    setLook(m_notMine, "");
    m_connect = new QPushButton(l10n.connectAccount(), box);
    m_connect->setObjectName(QStringLiteral("confirmConnect"));
    setLook(m_connect, looks::filled);
    buttons->addWidget(m_notMine);
    buttons->addWidget(m_connect);
    column->addLayout(buttons);
    // The callbacks are moved out of `fill`, which is why the buttons are wired after everything
    // else has been read from it. An empty callback makes the button do nothing.
    connect(m_notMine, &QPushButton::clicked, this, [notMine = std::move(fill.notMine)] {
        if (notMine)
            notMine();
    });
    // m_choice is read at the click, not when the card is built, so the last state of the box
    // counts.
    connect(m_connect, &QPushButton::clicked, this, [this, connectTo = std::move(fill.connect)] {
        if (connectTo && !m_busy)
            connectTo(m_choice);
    });
    // Focus given to the card lands on the connect button, so the keyboard can confirm at once.
    setFocusProxy(m_connect);
}

// Ignored while busy, so the card goes on showing the answer that was handed to `connect`.
// setChecked makes the box report the same value back into m_choice, which changes nothing, so the
// two cannot run in a circle.
void ConfirmCard::setChoice(bool choice)
{
    if (m_busy)
        return;
    m_choice = choice;
    m_box->setChecked(choice);
}

// The profile link is left enabled, so the account can still be looked at while the work runs.
void ConfirmCard::setBusy(bool busy)
{
    m_busy = busy;
    m_box->setEnabled(!busy);
    m_notMine->setEnabled(!busy);
    m_connect->setEnabled(!busy);
}

// A press on the enabled box is taken by the box and does not arrive here, so it is not flipped
// twice. The row's geometry is in its parent's coordinates and the event's position in the card's,
// hence the mapping. The flip goes through setChoice, so it is refused while busy.
void ConfirmCard::mousePressEvent(QMouseEvent *event)
{
    // A tap anywhere on the choice's row flips it, as the box itself does.
    if (event->button() == Qt::LeftButton && m_choiceRow->geometry().contains(m_choiceRow->parentWidget()->mapFrom(this, event->position().toPoint())))
        setChoice(!m_choice);
    QWidget::mousePressEvent(event);
}

ConfirmCard::Fill steamConfirmFill(const SteamLinking &linking)
{
    const L10n &l10n = L10n::of();
    ConfirmCard::Fill fill;
    fill.title = l10n.connectThisSteamAccount();
    // Passed on as an optional, so the face can tell a missing name; the visible name below falls
    // back to a general text instead.
    fill.faceName = linking.displayName();
    fill.picture = linking.avatarUrl();
    fill.name = linking.displayName().value_or(l10n.steamAccount());
    // Without an id there is neither detail nor link. With one, the detail is shown even when
    // steamProfile gives no address, and only the link is left out.
    if (const std::optional<QString> &id = linking.steamId()) {
        fill.detail = l10n.steamIdPrefix() + *id;
        if (const std::optional<QUrl> profile = steamProfile(*id))
            fill.link = {l10n.openProfileInSteam(), *profile};
    }
    fill.points = {{QStringLiteral("user"), l10n.steamConfirmWeGet()},
                   {QStringLiteral("eye-off"), l10n.steamConfirmTurnOff()},
                   {QStringLiteral("trash"), l10n.steamConfirmRemove()}};
    fill.choiceLabel = l10n.loadMyGamesAndHours();
    fill.choiceHint = l10n.loadMyGamesHint();
    return fill;
}

ConfirmCard::Fill twitchConfirmFill(const TwitchLinking &linking)
{
    const L10n &l10n = L10n::of();
    ConfirmCard::Fill fill;
    fill.title = l10n.connectThisTwitchAccount();
    const std::optional<QString> &login = linking.login();
    // The display name becomes the detail only when it says more than the login. For the login
    // `nightowl`, a shown `NightOwl` is the same in lower case and is dropped, while a name in
    // another script is kept. The login is compared as it is, so it is expected in lower case;
    // with no login, any name that is not empty is kept.
    const std::optional<QString> &shown = linking.displayName();
    fill.faceName = login;
    fill.picture = linking.avatarUrl();
    fill.name = login.value_or(l10n.twitchAccount());
    if (shown && !shown->isEmpty() && (!login || shown->toLower() != *login))
        fill.detail = *shown;
    if (login) {
        // The label is the address without its scheme, host and path only, while the click opens
        // the whole of it.
        if (const std::optional<QUrl> channel = twitchChannel(*login))
            fill.link = {channel->host() + channel->path(), *channel};
    }
    fill.points = {{QStringLiteral("user"), l10n.twitchConfirmWeGet()},
                   {QStringLiteral("eye-off"), l10n.twitchConfirmNothingShown()},
                   {QStringLiteral("trash"), l10n.twitchHowToRemove()}};
    // The checkbox asks something else here than for Steam, so the bool given to `connect` means
    // showing the channel to friends, not loading games.
    fill.choiceLabel = l10n.showFriendsMyChannel();
    fill.choiceHint = l10n.showFriendsMyChannelHint();
    return fill;
}

} // namespace tarvolin
