/*
 * Builds the card that follows a played game once, in the constructor, and passes the user's
 * answer on to the feedback store. The two answers go out through impression, the close action
 * through later, and marking a player puts the game off before opening the ratings in the same
 * window. The card neither hides nor deletes itself: that is left to whoever shows it.
 */
#include "ui/partner_feedback/played_prompt.h"

#include "api/detach.h"
#include "api/models/me.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/common/icon_action.h"
#include "ui/common/wrap_layout.h"
#include "ui/games/game_texts.h"
#include "ui/partner_feedback/ratings.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_widgets.h"
#include "ui/settings/settings_text.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kPadding = 14;
constexpr int kGap = 10;
constexpr int kGameIcon = 40;

} // namespace

// The conditions are read afresh and nothing is remembered, so a changed preference or status
// counts the next time the caller asks.
bool PlayedPrompt::wanted(const Workspace &workspace)
{
    const Account &account = workspace.account();
    return account.feedbackOn() && workspace.preferences().askRating()
           && account.me().status != PresenceStatus::Busy;
}

PlayedPrompt::PlayedPrompt(Workspace &workspace, PlayedGame game, ReportActions *reports, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_game(std::move(game)), m_reports(reports)
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    setMaximumWidth(kMostWidth);
    // title() reads m_ws and m_game, which the initialiser list has already set. In this body
    // `game` is the parameter that was moved from, so m_game has to be used.
    setAccessibleName(title());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    auto *head = new QHBoxLayout;
    head->setSpacing(kGap);
    head->addWidget(new PartnerGameIcon(m_ws, m_game.gameId, kGameIcon, false, {}, {}, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(settingsLabel(title(), tokens::labelLarge.withWeight(tokens::bold), &TarvolinPalette::text, this));
    texts->addWidget(settingsLabel(l10n.togetherWith(playedNames(m_game.people)), tokens::bodySmall,
                                   &TarvolinPalette::textSecondary, this));
    head->addLayout(texts, 1);
    head->addWidget(new IconAction(QStringLiteral("close"), l10n.later(), [this] { later(); }, palette.textSecondary, false, this),
                    0, Qt::AlignTop);
    column->addLayout(head);
    column->addWidget(settingsLabel(l10n.wouldYouPlayTogetherAgain(), tokens::bodyMedium, &TarvolinPalette::text, this));
    auto *answers = new QWidget(this);
    auto *wrap = new WrapLayout(8, answers, WrapLayout::Rows::Start);
    auto *gladly = new QPushButton(l10n.gladly(), answers);
    setLook(gladly, looks::filled);
    connect(gladly, &QPushButton::clicked, this, [this] { impression(QStringLiteral("again")); });
    auto *notMine = new QPushButton(l10n.notMyCompany(), answers);
    setLook(notMine, looks::outlined);
    connect(notMine, &QPushButton::clicked, this, [this] { impression(QStringLiteral("not_my_company")); });
    wrap->addWidget(gladly);
    wrap->addWidget(notMine);
    column->addWidget(answers);
    auto *mark = new QPushButton(l10n.markAPlayer(), this);
    TarvolinIcon::setLeadingIcon(mark, TarvolinIcon::icon(QStringLiteral("edit"), palette.accentText), 16);
    connect(mark, &QPushButton::clicked, this, &PlayedPrompt::markPlayer);
    auto *markRow = new QHBoxLayout;
    markRow->addWidget(mark);
    markRow->addStretch(1);
    column->addLayout(markRow);
    // Just the time of day is shown, without the date: a deadline at five past six in the evening
    // reads "18:05".
    const QString until = QLocale(localeOf(l10n)).toString(m_game.deadline, QStringLiteral("HH:mm"));
    column->addWidget(settingsLabel(l10n.youCanAnswerLater(until), tokens::bodySmall, &TarvolinPalette::textSecondary, this));
}

QString PlayedPrompt::title() const
{
    return L10n::of().youPlayed(partnerGameTitle(m_ws, m_game.gameId, L10n::of()));
}

void PlayedPrompt::later()
{
    m_ws.feedback().later(m_game);
}

// The buttons pass the same codes that RateGame compares with the game's impression to select its
// tiles, so the spelling has to agree in both places.
void PlayedPrompt::impression(const QString &value)
{
    detach(m_ws.feedback().impression(m_game, value), QStringLiteral("feedback: impression"));
}

void PlayedPrompt::markPlayer()
{
    // The prompt goes before the sheet opens, so closing the sheet does not bring it back.
    Workspace &ws = m_ws;
    // What is needed after later() is copied out first, because that call may lead to the removal
    // of this card; from there on no member is touched. The window is held by a guarded pointer
    // for the same reason, and without it no sheet opens.
    const PlayedGame game = m_game;
    ReportActions *reports = m_reports;
    QPointer<QWidget> window = this->window();
    ws.feedback().later(game);
    if (window)
        detach(openRatings(window, ws, game, reports), QStringLiteral("feedback: ratings"));
}

} // namespace tarvolin
