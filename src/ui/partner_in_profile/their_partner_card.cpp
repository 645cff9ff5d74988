/*
 * Asks for one person's partner card and, if there is one, offers a button that opens it in a
 * sheet. The widget starts hidden and starts ask from its constructor; only an answer with a card
 * creates the button and shows the widget. Each click on it builds a new CardPanel from the stored
 * card, so opening the sheet asks for nothing again.
 */
#include "ui/partner_in_profile/their_partner_card.h"

#include "api/errors.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/partners/partner_card.h"
#include "ui/partners/partner_card_parts.h"
#include "ui/partners/partner_lists.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kGapAbove = 12;
constexpr int kSides = 16;
constexpr int kAroundCard = 12;

} // namespace

TheirPartnerCard::TheirPartnerCard(Workspace &workspace, QString accountId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_accountId(std::move(accountId))
{
    setObjectName(QStringLiteral("their-partner-card"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kGapAbove, 0, 0);
    column->setSpacing(0);
    // Nothing to see, and no room taken, until a card has come.
    hide();
    m_tasks.start([&] { return ask(); }, QStringLiteral("partners: a player's card"));
}

QCoro::Task<> TheirPartnerCard::ask()
{
    // The widget may be deleted while the answer is awaited, so no member may be touched after the
    // wait until this pointer has been checked.
    QPointer self(this);
    std::optional<Suggestion> card;
    try {
        // Copied into the coroutine's frame, so the callable lives through the whole wait even if
        // the hooks change meanwhile.
        auto playerCard = m_ws.partners().hooks().playerCard;
        card = co_await playerCard(m_accountId);
    } catch (const Cancelled &) {
        // A cancelled request is passed on to whoever runs the task: it is neither logged as a
        // failure nor counted as settled.
        throw;
    } catch (const std::exception &error) {
        // Not reported: the button simply stays away.
        qDebug().noquote() << "partners: a player's card:" << error.what();
    }
    if (!self)
        co_return;
    // Set before the test for a card, so that a failure and an answer without a card count as
    // settled too.
    m_settled = true;
    m_card = std::move(card);
    if (!m_card)
        co_return;
    m_button = new QPushButton(L10n::of().partnerCard(), this);
    m_button->setObjectName(QStringLiteral("partner-card-button"));
    setLook(m_button, looks::outlined);
    TarvolinIcon::setLeadingIcon(m_button, TarvolinIcon::icon(QStringLiteral("users")));
    connect(m_button, &QPushButton::clicked, this, &TheirPartnerCard::open);
    layout()->addWidget(m_button);
    show();
}

void TheirPartnerCard::open()
{
    // The button exists only after m_card was filled, and nothing empties it later, so there is a
    // value to dereference here.
    auto *panel = new CardPanel(m_ws, *m_card);
    m_ws.tasks().start([&] { return openPartnerSheet(this, panel); }, QStringLiteral("partners: a player's card"));
}

CardPanel::CardPanel(Workspace &workspace, const Suggestion &suggestion, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("partner-card-sheet"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    // The column has no side margins, which lets the scroll area reach both edges; the title and
    // the note bring their own.
    column->setContentsMargins(0, kSides, 0, 0);
    column->setSpacing(8);
    QWidget *title = partnerSheetTitle(l10n.partnerCard(), this);
    title->setContentsMargins(kSides, 0, kSides, 0);
    column->addWidget(title);
    QLabel *note = partnerMetaText(l10n.whatTheyAllowPartnersToSee(), this);
    note->setContentsMargins(kSides, 0, kSides, 0);
    column->addWidget(note);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inside = new QWidget(scroll);
    auto *around = new QVBoxLayout(inside);
    around->setContentsMargins(kAroundCard, kAroundCard, kAroundCard, kAroundCard);
    // Read only: no decisions, no Message, the person not a way anywhere.
    auto *card = new PartnerCard(workspace, {.suggestion = suggestion, .readOnly = true}, inside);
    card->setObjectName(QStringLiteral("card"));
    around->addWidget(card);
    // Takes up the spare height, so a short card stays at the top instead of being stretched.
    around->addStretch(1);
    scroll->setWidget(inside);
    column->addWidget(scroll, 1);
}

} // namespace tarvolin
