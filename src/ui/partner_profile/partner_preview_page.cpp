/*
 * Fetches the user's own partner card from the server and draws it with notes above it. The
 * constructor lays out a fixed header and an empty column, then starts load(), which sets m_state
 * and calls show() both before and after the request. show() rebuilds the column from m_state and
 * m_card alone: a placeholder, an error with a retry button, or the notes and the card. The retry
 * button leads back into load().
 */
#include "ui/partner_profile/partner_preview_page.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/common/empty_state.h"
#include "ui/common/icon_action.h"
#include "ui/partner_profile/partner_rows.h"
#include "ui/partners/partner_card.h"
#include "ui/partners/partner_widgets.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

constexpr int kBlockGap = 12;
constexpr qreal kHiddenOpacity = 0.55;
constexpr tokens::TextStyle kTitle{18, 1.4, tokens::bold};

} // namespace

PartnerPreviewPage::PartnerPreviewPage(Workspace &workspace, std::function<void()> back,
                                       std::function<void()> openPrivacy, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_back(std::move(back)), m_openPrivacy(std::move(openPrivacy))
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    fill->addWidget(body);
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *backButton = new IconAction(QStringLiteral("back"), l10n.back(), [this] { m_back(); },
                                      TarvolinTheme::paletteOf(this).text, false, header);
    backButton->setIconSize(QSize(20, 20));
    backButton->setFixedSize(tokens::buttonMinSize, tokens::buttonMinSize);
    row->addWidget(backButton);
    row->addWidget(settingsLabel(l10n.howOthersSeeMe(), kTitle, &TarvolinPalette::text, header), 1);
    body->add(header);
    body->addSpace(gap);
    body->add(settingsLabel(l10n.thisIsHowAPlayerSeesYourCard(), tokens::bodySmall, &TarvolinPalette::textSecondary, this));
    body->addSpace(gap);
    m_content = new QWidget(this);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kBlockGap);
    body->add(m_content);
    // Started last because load() calls show() before its first wait, and show() needs m_content
    // and m_column to exist.
    m_tasks.start([&] { return load(); }, QStringLiteral("partners: preview"));
}

// load() sets Loading at once, so a second click while a request runs finds a state other than
// Failed and starts nothing.
void PartnerPreviewPage::retry()
{
    if (m_state != State::Failed)
        return;
    m_tasks.start([&] { return load(); }, QStringLiteral("partners: preview"));
}

// Any exception ends in the Failed state and goes no further than this method.
QCoro::Task<> PartnerPreviewPage::load()
{
    QPointer self(this);
    m_state = State::Loading;
    show();
    std::pair<std::optional<Suggestion>, bool> card;
    bool failed = false;
    try {
        // The copy lives in the coroutine's frame, so the callable outlasts the wait even if the
        // hook is replaced meanwhile.
        auto ask = m_ws.partners().hooks().preview;
        card = co_await ask();
    } catch (...) {
        failed = true;
    }
    // The page may have been closed during the request; no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_card = std::move(card);
    m_state = failed ? State::Failed : State::Done;
    show();
}

// Inside this class the name hides QWidget::show(): calling it redraws the column and does not
// make the page visible.
void PartnerPreviewPage::show()
{
    // Deleting a layout item leaves its widget alive, so the widget goes separately. It is hidden
    // at once but deleted later, because a click on the retry button comes through here while that
    // button is still sending its signal.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const L10n &l10n = L10n::of();
    switch (m_state) {
    case State::Loading:
        m_column->addWidget(new PartnerCardBone(m_content));
        return;
    case State::Failed: {
        auto *again = new QPushButton(l10n.retry());
        setLook(again, looks::outlined);
        connect(again, &QPushButton::clicked, this, &PartnerPreviewPage::retry);
        m_column->addWidget(new EmptyState(QStringLiteral("warning"), l10n.couldntLoadAPartner(),
                                           l10n.findingTeamsByHandWorks(), again, m_content));
        return;
    }
    case State::Done:
        break;
    }
    // The two halves of m_card are independent. With second false, the privacy note is added and
    // the card is faded; with first empty, the column ends after the notes.
    const bool shown = m_card.second;
    if (!shown) {
        auto *note = new PartnerNote(partnerTextButton(l10n.privacyButton(), [this] { m_openPrivacy(); }), m_content);
        note->set(QStringLiteral("eye-off"), &TarvolinPalette::textSecondary, l10n.nobodyGetsYourCardNow());
        note->setObjectName(QStringLiteral("notShown"));
        m_column->addWidget(note);
    }
    auto *info = new PartnerNote(nullptr, m_content);
    info->set(QStringLiteral("info"), &TarvolinPalette::accentText, l10n.matchesAndCommonGamesDiffer());
    m_column->addWidget(info);
    if (!m_card.first)
        return;
    // Every control is drawn and none acts: it is the user's own card.
    auto *card = new PartnerCard(m_ws, {.suggestion = *m_card.first,
                                        .preview = true,
                                        .onMessage = [](std::optional<QString>) {},
                                        .onProfile = [](QWidget *) {}},
                                 m_content);
    card->setObjectName(QStringLiteral("card"));
    // The effect covers the card with its children, so the whole card is drawn at 0.55 opacity.
    if (!shown) {
        auto *faded = new QGraphicsOpacityEffect(card);
        faded->setOpacity(kHiddenOpacity);
        card->setGraphicsEffect(faded);
    }
    m_column->addWidget(card);
}


} // namespace tarvolin
