#include "ui/game_search/find_players.h"

#include "ui/game_search/search_setup.h"

#include "design_system/looks.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/teams/teams.h"
#include "state/workspace.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_picker.h"
#include "ui/teams/team_widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kCompactBelow = 720;
constexpr int kMaxWidth = 1000;
constexpr int kMaxHeight = 820;
constexpr int kInset = 40;
constexpr int kMark = 40;

} // namespace

GameStep::GameStep(Workspace &workspace, std::function<void(const QString &)> onPick, std::function<void()> onClose,
                   QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_onPick(std::move(onPick)), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("players-game-step"));
    new QVBoxLayout(this);
    connect(&workspace.catalog(), &GameData::cardsArrived, this, &GameStep::rebuild);
    rebuild();
}

void GameStep::setCurrent(const std::optional<QString> &gameId)
{
    m_current = gameId;
    // After the press that picked the game has ended: its button goes with the rebuild.
    QMetaObject::invokeMethod(this, &GameStep::rebuild, Qt::QueuedConnection);
}

void GameStep::rebuild()
{
    const L10n &l10n = L10n::of();
    delete m_body;
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(24, 16, 16, 24);
    column->setSpacing(16);
    auto *head = new QHBoxLayout;
    head->addWidget(new ToneLabel(l10n.findPlayers(), tokens::titleLarge.withWeight(tokens::bold),
                                  &TarvolinPalette::text, m_body), 1);
    auto *close = new IconAction(QStringLiteral("close"), l10n.close(), m_onClose, {}, false, m_body);
    close->setObjectName(QStringLiteral("players-close"));
    head->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(head);
    column->addWidget(new ToneLabel(l10n.pickTheGameToPlay(), tokens::labelLarge, &TarvolinPalette::textSecondary, m_body));
    if (m_current) {
        auto *current = new QPushButton(m_body);
        current->setObjectName(QStringLiteral("players-current"));
        current->setAccessibleName(gameName(m_ws, *m_current));
        auto *row = new QHBoxLayout(current);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(new GameMark(m_ws, *m_current, kMark, current));
        row->addWidget(new ToneLabel(gameName(m_ws, *m_current), tokens::labelLarge.withWeight(tokens::semiBold),
                                     &TarvolinPalette::text, current), 1);
        current->setMinimumHeight(kMark + 8);
        connect(current, &QPushButton::clicked, this, [this] {
            if (m_current && m_onPick)
                m_onPick(*m_current);
        });
        column->addWidget(current);
    }
    auto *choose = new QPushButton(l10n.pickTheGame(), m_body);
    choose->setObjectName(QStringLiteral("players-choose"));
    setLook(choose, looks::filled);
    connect(choose, &QPushButton::clicked, this, &GameStep::choose);
    column->addWidget(choose, 0, Qt::AlignLeft);
    column->addStretch(1);
}

void GameStep::choose()
{
    auto run = [](QPointer<GameStep> self, Workspace &ws) -> QCoro::Task<> {
        const std::optional<QString> picked = co_await pickCatalogGame(self.data(), ws.catalog());
        if (self && picked && self->m_onPick)
            self->m_onPick(*picked);
    };
    m_ws.tasks().start([&] { return run(QPointer(this), m_ws); }, QStringLiteral("find players: game"));
}

FindPlayers::FindPlayers(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs)), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("find-players"));
    if (const GameSearch *was = workspace.teams().roomSearch(m_in.room.id))
        m_game = was->gameId;
    m_step = new GameStep(workspace, [this](const QString &gameId) { pick(gameId); }, m_in.onClose, this);
    m_step->setCurrent(m_game);
    m_stack->addWidget(m_step);
    if (m_game)
        pick(*m_game);
}

void FindPlayers::pick(const QString &gameId)
{
    if (!m_setup || m_game != gameId) {
        // Another game starts the form afresh; the same one brings it back as it was.
        if (m_setup)
            m_setup->deleteLater();
        m_setup = new SearchSetup(m_ws, {.room = m_in.room, .gameId = gameId,
                                         .onChangeGame = [this] { changeGame(); },
                                         .compact = m_in.compact, .onCreate = m_in.onCreate,
                                         .onClose = m_in.onClose},
                                  this);
        m_stack->addWidget(m_setup);
    }
    m_game = gameId;
    m_step->setCurrent(m_game);
    show(true);
}

void FindPlayers::changeGame()
{
    show(false);
}

void FindPlayers::show(bool terms)
{
    m_terms = terms;
    m_stack->setCurrentWidget(terms && m_setup ? static_cast<QWidget *>(m_setup) : m_step);
}

QCoro::Task<> openFindPlayers(QWidget *context, Channel room, RoomGamesContext games,
                              std::function<void(const std::shared_ptr<GameSearch> &)> onCreate)
{
    if (!context)
        co_return;
    QWidget *window = context->window();
    const bool compact = window->width() < kCompactBelow;
    QPointer dialog(new QDialog(window));
    dialog->setObjectName(QStringLiteral("find-players-dialog"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<QDialog> held(dialog);
    column->addWidget(new FindPlayers(games.workspace, {.room = std::move(room), .compact = compact,
                                                        .onCreate = std::move(onCreate),
                                                        .onClose = [held] {
                                                            if (held)
                                                                held->accept();
                                                        }},
                                      dialog));
    const int width = std::min(kMaxWidth, window->width() - 2 * kInset);
    const int height = std::min(kMaxHeight, window->height() - 2 * kInset);
    dialog->resize(width, height);
    co_await showModal(dialog, {.width = width, .height = height, .eases = !compact,
                                .narrowBelow = kCompactBelow, .inset = kInset, .radius = 16});
    if (dialog)
        dialog->deleteLater();
}

} // namespace tarvolin
