#include "ui/game_pick/game_pick.h"

#include "ui/game_pick/game_pick_metrics.h"
#include "ui/game_pick/pick_rows.h"
#include "ui/game_pick/room_panel.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"
#include "api/json_value.h"
#include "api/models/guild_view.h"
#include "api/routes.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/account.h"
#include "state/store/message_list.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace game_pick_metrics;

PickExclusion exclusionOf(const std::optional<SteamLink> &link, const QDateTime &now)
{
    if (!link)
        return PickExclusion::NotCounted;
    if (!link->linked)
        return PickExclusion::NotLinked;
    if (!link->allows(QStringLiteral("import_library")))
        return PickExclusion::NoImport;
    if (!link->allows(QStringLiteral("recommendations")))
        return PickExclusion::NoPicking;
    if (link->syncing())
        return PickExclusion::Importing;
    if (!link->lastSuccessAt || *link->lastSuccessAt <= now.addDays(-freshDays))
        return PickExclusion::Stale;
    return PickExclusion::NotCounted;
}

QString exclusionText(const L10n &l10n, PickExclusion exclusion)
{
    switch (exclusion) {
    case PickExclusion::NotCounted:
        break;
    case PickExclusion::NotLinked:
        return l10n.pickConnectSteam();
    case PickExclusion::NoImport:
        return l10n.pickEnableImport();
    case PickExclusion::NoPicking:
        return l10n.pickEnablePicking();
    case PickExclusion::Importing:
        return l10n.pickImportRunning();
    case PickExclusion::Stale:
        return l10n.pickRefreshLibrary();
    }
    return l10n.pickNotCountedYet();
}

QString pickStatus(const L10n &l10n, const PartyMatch &match, const QString &me,
                   const std::function<QString(const QString &)> &nameOf)
{
    const QString people = QString::number(match.people.size());
    if (match.choiceOf(me) == u"pending")
        return l10n.pickAgreed(QString::number(match.agreed()), people);
    QStringList out;
    for (const PartyPerson &person : match.people) {
        if (!person.counted)
            out.append(person.accountId);
    }
    const QString covered = QString::number(match.covered);
    if (out.size() == 1 && out.first() == me)
        return l10n.pickCountingYouOut(covered, people);
    if (out.size() == 1)
        return l10n.pickCountingOneOut(covered, people, nameOf(out.first()));
    return l10n.pickCounting(covered, people);
}

std::optional<Channel> pickTarget(const Workspace &workspace, const QString &roomId)
{
    const Servers &servers = workspace.servers();
    const std::optional<QString> guildId = servers.guildOf(roomId);
    const GuildView *view = guildId ? servers.guildView(*guildId) : nullptr;
    if (!view)
        return std::nullopt;
    const auto writable = [&](const QString &id) -> const Channel * {
        for (const Channel &channel : view->channels) {
            if (channel.id == id && channel.kind == ChannelKind::Text && channel.canWrite)
                return &channel;
        }
        return nullptr;
    };
    for (const QString &recent : workspace.place().recentChannels()) {
        if (const Channel *channel = writable(recent))
            return *channel;
    }
    const Channel *lowest = nullptr;
    for (const Channel &channel : view->channels) {
        if (channel.kind == ChannelKind::Text && channel.canWrite && (!lowest || channel.position < lowest->position))
            lowest = &channel;
    }
    return lowest ? std::optional(*lowest) : std::nullopt;
}

namespace {

// The user's newest copy of the text in the channel is marked failed.
bool keptFailed(const Workspace &workspace, const QString &channelId, const QString &text)
{
    const MessageList &list = workspace.messages().messagesIn(channelId);
    const QString &me = workspace.account().me().id;
    for (qsizetype row = list.size() - 1; row >= 0; --row) {
        const auto message = list[row];
        if (message.authorId() == me && message.content() == text)
            return message.failed();
    }
    return false;
}

} // namespace

GamePick::GamePick(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs)), m_pick(workspace.api(), m_in.channel.id),
      m_title(new ElidedLabel(QString(), tokens::labelLarge.withWeight(tokens::bold), &TarvolinPalette::text, this)),
      m_message(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("game-pick"));
    m_title->setObjectName(QStringLiteral("pick-title"));
    m_message->setObjectName(QStringLiteral("pick-message"));
    m_message->hide();
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        // At most 2000 characters, kept whole.
        const QString text = m_message->toPlainText();
        if (text.size() > messageMax)
            m_message->setPlainText(text.left(messageMax));
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(gap);
    column->addWidget(m_title);
    connect(&m_pick, &PartyPick::changed, this, [this] {
        if (m_pick.busy()) {
            // The reason is asked again after the choice.
            m_why = Why::Unasked;
            m_whyTasks.cancelAll();
        }
        changed();
    });
    rebuild();
    m_tasks.start([this] { return m_pick.open(); }, QStringLiteral("game pick: open"));
}

GamePick::~GamePick()
{
    m_pick.dispose();
}

void GamePick::changed()
{
    m_rebuildLater.schedule();
}

QWidget *GamePick::text(const QString &shown, bool small)
{
    auto *label = new ToneLabel(shown, small ? tokens::bodySmall : tokens::labelLarge,
                                small ? &TarvolinPalette::textSecondary : &TarvolinPalette::text, m_body);
    return label;
}

void GamePick::rebuild()
{
    const L10n &l10n = L10n::of();
    m_title->setText(m_gameId ? l10n.suggestInChat() : l10n.whatToPlay());
    m_message->setParent(this);
    m_message->hide();
    delete m_body;
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    if (m_gameId)
        draftView(column);
    else
        pickView(column);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_body);
}

void GamePick::pickView(QVBoxLayout *column)
{
    const L10n &l10n = L10n::of();
    const std::optional<PartyMatch> &match = m_pick.match();
    const bool busy = m_pick.busy();
    if (!match) {
        if (!m_pick.error()) {
            column->addWidget(pickLoading(m_body));
            return;
        }
        column->addWidget(text(l10n.pickFailed()));
        auto *retry = new QPushButton(l10n.retry(), m_body);
        retry->setObjectName(QStringLiteral("pick-retry"));
        setLook(retry, looks::outlined);
        connect(retry, &QPushButton::clicked, this, [this] {
            m_tasks.start([this] { return m_pick.open(); }, QStringLiteral("game pick: open"));
        });
        column->addWidget(retry, 0, Qt::AlignLeft);
        return;
    }
    const QString me = m_ws.account().me().id;
    const QString mine = match->choiceOf(me);
    const auto choose = [this](bool yes) {
        m_tasks.start([this, yes] { return m_pick.choose(yes); }, QStringLiteral("game pick: choose"));
    };

    column->addWidget(text(l10n.pickIntro(), true));
    if (m_pick.error())
        column->addWidget(text(l10n.pickFailed()));
    if (mine == u"pending") {
        auto *box = new QFrame(m_body);
        box->setObjectName(QStringLiteral("pick-question"));
        setLook(box, looks::card);
        auto *inside = new QVBoxLayout(box);
        inside->setContentsMargins(gap, gap, gap, gap);
        inside->addWidget(new ToneLabel(l10n.countYourGames(), tokens::labelLarge.withWeight(tokens::semiBold),
                                        &TarvolinPalette::text, box));
        inside->addWidget(new ToneLabel(l10n.countYourGamesNote(), tokens::bodySmall, &TarvolinPalette::textSecondary, box));
        auto *buttons = new QHBoxLayout;
        auto *yes = new QPushButton(l10n.countThem(), box);
        yes->setObjectName(QStringLiteral("pick-count"));
        setLook(yes, looks::filled);
        yes->setEnabled(!busy);
        connect(yes, &QPushButton::clicked, this, [choose] { choose(true); });
        auto *no = new QPushButton(l10n.notMe(), box);
        no->setObjectName(QStringLiteral("pick-not-me"));
        no->setEnabled(!busy);
        connect(no, &QPushButton::clicked, this, [choose] { choose(false); });
        buttons->addWidget(yes);
        buttons->addWidget(no);
        buttons->addStretch(1);
        inside->addLayout(buttons);
        column->addWidget(box);
    }
    auto *people = new QHBoxLayout;
    people->setSpacing(8);
    people->addWidget(new Faces(m_ws, m_ws.servers().guildOf(m_in.channel.id), match->people, m_body));
    auto *status = new ToneLabel(pickStatus(l10n, *match, me, [this](const QString &id) {
                                     return m_ws.people().nameOf(id);
                                 }),
                                 tokens::bodySmall, &TarvolinPalette::textSecondary, m_body);
    status->setObjectName(QStringLiteral("pick-status"));
    people->addWidget(status, 1);
    column->addLayout(people);

    bool counted = false;
    for (const PartyPerson &person : match->people) {
        if (person.accountId == me)
            counted = person.counted;
    }
    if (mine == u"yes" && !counted)
        whyExcluded(column);
    if (mine != u"pending") {
        auto *flip = new QPushButton(mine == u"yes" ? l10n.notMe() : l10n.countThem(), m_body);
        flip->setObjectName(QStringLiteral("pick-flip"));
        flip->setEnabled(!busy);
        const bool next = mine != u"yes";
        connect(flip, &QPushButton::clicked, this, [choose, next] { choose(next); });
        column->addWidget(flip, 0, Qt::AlignLeft);
    }
    if (mine != u"pending" || !match->games.isEmpty()) {
        if (match->covered >= 2 && !match->games.isEmpty()) {
            const bool target = pickTarget(m_ws, m_in.channel.id).has_value();
            for (qsizetype i = 0; i < match->games.size(); ++i) {
                const PartyGame &game = match->games[i];
                std::function<void(const QString &)> invite;
                if (target)
                    invite = [this, id = game.gameId](const QString &title) { offer(id, title); };
                column->addWidget(new GameRow(m_ws, {.game = game, .counted = match->covered, .first = i == 0,
                                                     .onInvite = std::move(invite), .onOpenGame = m_in.onOpenGame},
                                              m_body));
            }
        } else if (match->covered >= 2) {
            column->addWidget(text(l10n.noGamesInCommon(), true));
        } else {
            column->addWidget(text(l10n.sharedGamesAppear(), true));
        }
    }
}

void GamePick::askWhy()
{
    m_why = Why::Asking;
    auto ask = [](QPointer<GamePick> self, Api &api) -> QCoro::Task<> {
        std::optional<SteamLink> link;
        try {
            const JsonValue answer = co_await api.get(routes::linkedAccount(QStringLiteral("steam")));
            link = SteamLink::fromJson(answer);
        } catch (const Cancelled &) {
            throw;
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
        self->m_link = link;
        self->m_why = link ? Why::Known : Why::Failed;
        self->changed();
    };
    m_whyTasks.start([&] { return ask(QPointer(this), m_ws.api()); }, QStringLiteral("game pick: steam"));
}

void GamePick::whyExcluded(QVBoxLayout *column)
{
    const L10n &l10n = L10n::of();
    if (m_why == Why::Unasked)
        askWhy();
    if (m_why == Why::Asking) {
        auto *bar = new QProgressBar(m_body);
        bar->setObjectName(QStringLiteral("pick-why-wait"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumHeight(4);
        column->addWidget(bar);
        return;
    }
    const PickExclusion why = exclusionOf(m_why == Why::Known ? m_link : std::nullopt,
                                          QDateTime::currentDateTime());
    auto *line = new ToneLabel(exclusionText(l10n, why), tokens::bodySmall, &TarvolinPalette::warning, m_body);
    line->setObjectName(QStringLiteral("pick-why"));
    column->addWidget(line);
    if (why == PickExclusion::NotCounted) {
        auto *retry = new QPushButton(l10n.retry(), m_body);
        retry->setObjectName(QStringLiteral("pick-why-retry"));
        retry->setEnabled(!m_pick.busy());
        connect(retry, &QPushButton::clicked, this, [this] {
            m_tasks.start([this] { return m_pick.choose(true); }, QStringLiteral("game pick: choose"));
        });
        column->addWidget(retry, 0, Qt::AlignLeft);
    } else if (why != PickExclusion::Importing && m_in.onConnections) {
        auto *connections = new QPushButton(l10n.connectionsTitle(), m_body);
        connections->setObjectName(QStringLiteral("pick-connections"));
        connect(connections, &QPushButton::clicked, this, [close = m_in.onClose, open = m_in.onConnections] {
            if (close)
                close();
            open();
        });
        column->addWidget(connections, 0, Qt::AlignLeft);
    }
}

void GamePick::offer(const QString &gameId, const QString &title)
{
    m_message->setPlainText(L10n::of().pickOffer(title, m_in.channel.name));
    m_gameId = gameId;
    m_failed = false;
    // The storefront is on its way while the user edits; the send waits for it.
    auto fetch = [](GameData &catalog, QString id, QString locale) -> QCoro::Task<> {
        co_await catalog.storefrontCached(std::move(id), std::move(locale));
    };
    m_tasks.start([&] { return fetch(m_ws.catalog(), gameId, localeOf()); }, QStringLiteral("game pick: storefront"));
    changed();
}

void GamePick::cancelOffer()
{
    m_gameId.reset();
    changed();
}

void GamePick::draftView(QVBoxLayout *column)
{
    const L10n &l10n = L10n::of();
    auto *box = new QFrame(m_body);
    box->setObjectName(QStringLiteral("pick-draft"));
    setLook(box, looks::card);
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(gap, gap, gap, gap);
    inside->setSpacing(gap);
    m_message->setParent(box);
    const int line = m_message->fontMetrics().lineSpacing();
    m_message->setMinimumHeight(line + 16);
    m_message->setMaximumHeight(6 * line + 16);
    m_message->show();
    inside->addWidget(m_message);
    std::optional<QString> subtitle;
    if (const std::optional<PartyMatch> &match = m_pick.match()) {
        for (const PartyGame &game : match->games) {
            if (game.gameId == *m_gameId)
                subtitle = metaText(l10n, game, match->covered);
        }
    }
    inside->addWidget(new DraftGame(m_ws, *m_gameId, subtitle, m_in.onOpenGame, box));
    const std::optional<Channel> target = pickTarget(m_ws, m_in.channel.id);
    auto *hint = new ToneLabel(l10n.pickGoesTo(target ? target->name : QString()), tokens::bodySmall,
                               &TarvolinPalette::textSecondary, box);
    hint->setObjectName(QStringLiteral("pick-goes-to"));
    inside->addWidget(hint);
    column->addWidget(box);
    if (m_failed) {
        auto *failed = new ToneLabel(l10n.pickFailed(), tokens::bodySmall, &TarvolinPalette::danger, m_body);
        failed->setObjectName(QStringLiteral("pick-send-failed"));
        column->addWidget(failed);
    }
    auto *buttons = new QHBoxLayout;
    auto *send = new QPushButton(l10n.send(), m_body);
    send->setObjectName(QStringLiteral("pick-send"));
    setLook(send, looks::filled);
    send->setEnabled(!m_sending);
    connect(send, &QPushButton::clicked, this, &GamePick::send);
    auto *cancel = new QPushButton(l10n.cancel(), m_body);
    cancel->setObjectName(QStringLiteral("pick-cancel"));
    cancel->setEnabled(!m_sending);
    connect(cancel, &QPushButton::clicked, this, &GamePick::cancelOffer);
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void GamePick::send()
{
    const std::optional<Channel> target = pickTarget(m_ws, m_in.channel.id);
    const QString text = m_message->toPlainText().trimmed();
    if (!target || text.isEmpty() || m_sending || !m_gameId)
        return;
    m_sending = true;
    m_failed = false;
    changed();
    m_tasks.start([&] { return sending(*target, text, *m_gameId); }, QStringLiteral("game pick: send"));
}

QCoro::Task<> GamePick::sending(Channel target, QString text, QString gameId)
{
    QPointer self(this);
    Workspace &ws = m_ws;
    try {
        const StoreView store = co_await ws.catalog().storefrontCached(gameId, localeOf());
        if (store.hasStore() && store.storeUrl)
            text += u'\n' + *store.storeUrl;
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
        // Without a store the offer goes without its address.
    }
    if (!self)
        co_return;
    bool refused = false;
    try {
        co_await ws.messages().send(target.id, text);
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
        refused = true;
    }
    if (!self)
        co_return;
    m_sending = false;
    // A message kept as failed for a later retry was not sent: the panel stays with its text.
    if (!refused && keptFailed(ws, target.id, text))
        refused = true;
    if (!refused) {
        if (m_in.onClose)
            m_in.onClose();
        co_return;
    }
    m_failed = true;
    changed();
}

QCoro::Task<> openGamePick(QWidget *context, Channel channel, Workspace &workspace, GamePickHooks hooks)
{
    const QString roomId = channel.id;
    RoomPanelContent make = [&workspace, channel, hooks](std::function<void()> close) -> QWidget * {
        return new GamePick(workspace, {.channel = channel, .onClose = std::move(close),
                                        .onOpenGame = hooks.onOpenGame, .onConnections = hooks.onConnections});
    };
    co_await openRoomPanel(context, roomId, std::move(make));
}

} // namespace tarvolin
