/*
 * Builds two blocks of settings controls once, in their constructors, and from then on only
 * updates them through refresh(). A click goes to Drafts::changeSetting with a key, the new value,
 * a lambda that writes it to the store and the stored value to compare with. refresh() then reads
 * the value back through Drafts::shown under the same key, so a control and its writer must agree
 * on that key. Signals from the stores and from Drafts lead to the same refresh(), which keeps the
 * controls, notes and pause row in step wherever a change came from.
 */
#include "ui/partner_settings/partner_privacy.h"

#include "api/detach.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/common/themed_icon.h"
#include "ui/partner_feedback/partner_choice.h"
#include "ui/partner_profile/partner_rows.h"
#include "ui/partner_settings/partner_settings_words.h"
#include "ui/partners/partner_widgets.h"
#include "ui/settings/drafts.h"
#include "ui/settings/settings_frame.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

constexpr tokens::TextStyle kHeading{16, 1.5, tokens::bold};
constexpr int kBoxPadding = 12;
constexpr int kDndIcon = 14;
constexpr int kDndGap = 6;

} // namespace

// The order of the add() calls and addWidget() calls is the order on screen. The note and label
// pointers have no default value and refresh() uses them unchecked, so the first refresh() has to
// stay last, after the whole column is built.
PartnerPrivacy::PartnerPrivacy(Partners &partners, QWidget *parent)
    : QWidget(parent), m_partners(partners)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, sectionGap);
    column->setSpacing(0);
    column->addWidget(settingsLabel(l10n.partnerMatching(), kHeading, &TarvolinPalette::text, this));
    column->addSpacing(smallGap);
    column->addWidget(settingsLabel(l10n.forSuggestionsOnly(), tokens::bodySmall, &TarvolinPalette::textSecondary, this));
    // A pointer to member lets one lambda serve all the switches. It captures by reference because
    // it runs only inside the constructor; the change handler it installs lives on with the row
    // and so copies the key and the field.
    const auto add = [&](const QString &key, bool PartnerSettings::*field, const QString &title,
                         const QString &subtitle, const QString &example) {
        auto *row = new PartnerToggle(title, subtitle, example, this);
        row->setObjectName(key);
        row->setOnChanged([this, key, field](bool on) {
            Partners &store = m_partners;
            // The writer holds the partner store and the field, not this widget, so it touches
            // nothing of the page when it runs. It sets the one field and then saves the store.
            Drafts::changeSetting<bool>(
                this, key, on,
                [&store, field](bool value) {
                    store.settings().*field = value;
                    store.save();
                },
                m_partners.settings().*field);
            // Updates the notes right after the click without counting on a signal: with no Drafts
            // around the page, its changed signal is never connected.
            refresh();
        });
        m_switches.append({key, field, row});
        column->addWidget(row);
    };
    add(kShowMe, &PartnerSettings::showMe, l10n.showMeToOtherPlayers(), l10n.youCanBeSuggestedAsAPartner(), {});
    // This note and the line below it share one place in the column: refresh() shows exactly one
    // of them.
    m_leaving = new PartnerNote(nullptr, this);
    m_leaving->set(QStringLiteral("info"), &TarvolinPalette::warning, l10n.onceSavedYoullBeTakenOut());
    column->addWidget(m_leaving);
    m_leavingLine = settingsLabel(l10n.ifYouTurnShowingOff(), tokens::bodySmall, &TarvolinPalette::textSecondary, this);
    // In line with the texts of the switch rows.
    m_leavingLine->setContentsMargins(gap, 0, gap, 0);
    column->addWidget(m_leavingLine);
    add(kPersonalize, &PartnerSettings::personalize, l10n.useMyDataToPersonalise(),
        l10n.sharedGamesTimeAndReviewsRefine(), {});
    column->addWidget(partnerSection(l10n.whatWouldBePartnersSee(), this));
    m_notShown = new PartnerNote(nullptr, this);
    m_notShown->set(QStringLiteral("info"), &TarvolinPalette::textSecondary, l10n.youreNotShownToAnyoneNow());
    column->addWidget(m_notShown);
    add(kShowGames, &PartnerSettings::showGames, l10n.gamesList(), l10n.gamesForMatchingAndInCommon(),
        l10n.forExampleGames());
    m_gamesHidden = new PartnerNote(nullptr, this);
    m_gamesHidden->set(QStringLiteral("info"), &TarvolinPalette::textSecondary, l10n.hoursWeekAndReviewsShowOnly());
    column->addWidget(m_gamesHidden);
    add(kShowHours, &PartnerSettings::showHours, l10n.totalPlayTime(), l10n.hoursWithTheirSource(),
        l10n.forExampleHours());
    add(kShowWeek, &PartnerSettings::showWeek, l10n.weekOfPlay(), l10n.whenYouPlayedOverSevenDays(),
        l10n.forExampleWeek());
    add(kShowReviews, &PartnerSettings::showReviews, l10n.publishedReviews(), l10n.reviewsOfYouInAGame(),
        l10n.privateMarksAreNeverShown());
    connect(&m_partners, &Partners::changed, this, &PartnerPrivacy::refresh);
    // The lookup starts from the parent passed in and may find no Drafts, in which case the page
    // follows the partner store alone.
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &PartnerPrivacy::refresh);
    refresh();
}

// Looks the row up by its draft key; a key that no switch was added with gives null, so callers
// must check.
PartnerToggle *PartnerPrivacy::toggle(const QString &key) const
{
    for (const Switch &entry : m_switches) {
        if (entry.key == key)
            return entry.row;
    }
    return nullptr;
}

// The value a switch should display: the stored field goes in as the value to use when no draft is
// held under the key.
bool PartnerPrivacy::shown(const QString &key, bool PartnerSettings::*field) const
{
    return Drafts::shown(this, key, m_partners.settings().*field);
}

void PartnerPrivacy::refresh()
{
    for (const Switch &entry : std::as_const(m_switches))
        entry.row->setValue(shown(entry.key, entry.field));
    const PartnerSettings &stored = m_partners.settings();
    // Compares the stored value with the displayed one. Stored on and switched off gives true, so
    // the warning appears; once that is saved, stored is off too, the result is false and the
    // plain line returns. Stored off and switched on is false as well.
    const bool leaving = stored.showMe && !shown(kShowMe, &PartnerSettings::showMe);
    m_leaving->setVisible(leaving);
    m_leavingLine->setVisible(!leaving);
    // Follows the stored value, since it speaks of the present: switching showMe on does not hide
    // it until the change is stored. The games note below follows the displayed value instead and
    // reacts to the switch at once.
    m_notShown->setVisible(!stored.showMe);
    m_gamesHidden->setVisible(!shown(kShowGames, &PartnerSettings::showGames));
}

// The account's features are read once, here, and decide which controls exist. m_askRating and the
// members of the offers block stay null when their feature is off, so the other methods and the
// callers of the getters must allow for null.
PartnerAlerts::PartnerAlerts(Workspace &workspace, Preferences &preferences, std::function<QDateTime()> now,
                             QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_preferences(preferences), m_now(std::move(now))
{
    // partner_pages.cpp passes an empty function, and calling one throws, so the system clock
    // takes its place before the first refresh().
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTime(); };
    const L10n &l10n = L10n::of();
    const Account &account = m_ws.account();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(settingsLabel(l10n.partnersAndTeams(), heading, &TarvolinPalette::text, this));
    if (account.feedbackOn()) {
        m_askRating = new PartnerToggle(l10n.offerToRateAGame(), l10n.aQuestionRightAfterPlaying(), {}, this);
        m_askRating->setObjectName(kAskRating);
        m_askRating->setOnChanged([this](bool on) {
            Preferences &prefs = m_preferences;
            Drafts::changeSetting<bool>(
                this, kAskRating, on, [&prefs](bool value) { prefs.setAskRating(value); }, prefs.askRating());
            refresh();
        });
        column->addWidget(m_askRating);
    }
    // Everything in this block is created together, so a non-null m_offersBlock tells refresh()
    // that the choices, the pause row and the lift button exist too.
    if (account.partnersOn() && account.hasFeature(Feature::GameSessions)) {
        m_offersBlock = new QWidget(this);
        auto *block = new QVBoxLayout(m_offersBlock);
        block->setContentsMargins(0, 0, 0, 0);
        block->setSpacing(gap);
        auto *labels = new QVBoxLayout;
        labels->setSpacing(0);
        labels->addWidget(settingsLabel(l10n.howToShowTeamsOffered(), rowTitle, &TarvolinPalette::text, m_offersBlock));
        labels->addWidget(settingsLabel(l10n.onlyThoseYouAllowed(), tokens::bodySmall, &TarvolinPalette::textSecondary, m_offersBlock));
        block->addLayout(labels);
        auto *choices = new QWidget(m_offersBlock);
        // A plain QBoxLayout rather than a QHBoxLayout, because resizeEvent() changes its
        // direction. The equal stretch given to both choices below splits the space evenly.
        m_choices = new QBoxLayout(QBoxLayout::LeftToRight, choices);
        m_choices->setContentsMargins(0, 0, 0, 0);
        m_choices->setSpacing(gap);
        m_popup = new PartnerChoice(QStringLiteral("bell"), l10n.asANoticeOverTheApp(), l10n.seenInAnySection(), false,
                                    [this] { chooseOffers(true); }, choices);
        m_find = new PartnerChoice(QStringLiteral("search"), l10n.onlyInFindATeam(), l10n.theOfferWaitsInTheList(), false,
                                   [this] { chooseOffers(false); }, choices);
        m_choices->addWidget(m_popup, 1);
        m_choices->addWidget(m_find, 1);
        block->addWidget(choices);

        auto *box = new PartnerPlate(m_offersBlock);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
        line->setSpacing(gap);
        // Both icons sit in one holder and refresh() shows one at a time. It finds them by object
        // name and uses the result unchecked, so the names set here must match the ones looked up
        // there.
        auto *icons = new QWidget(box);
        auto *iconStack = new QHBoxLayout(icons);
        iconStack->setContentsMargins(0, 0, 0, 0);
        auto *timer = new ThemedIcon(QStringLiteral("timer"), 16, &TarvolinPalette::textSecondary, icons);
        timer->setObjectName(QStringLiteral("timer"));
        auto *moon = new ThemedIcon(QStringLiteral("moon"), 16, &TarvolinPalette::accentText, icons);
        moon->setObjectName(QStringLiteral("moon"));
        iconStack->addWidget(timer);
        iconStack->addWidget(moon);
        m_pauseIcon = icons;
        line->addWidget(icons, 0, Qt::AlignVCenter);
        m_pauseText = settingsLabel(QString(), tokens::bodySmall, &TarvolinPalette::text, box);
        line->addWidget(m_pauseText, 1);
        auto *lift = new QPushButton(l10n.liftThePause(), box);
        setLook(lift, looks::outlined);
        // Goes straight to the store, past Drafts. Nothing is updated here: the row changes when
        // the store emits changed and refresh() reads the pause again.
        connect(lift, &QPushButton::clicked, this, [this] {
            detach(m_ws.partners().unpause(), QStringLiteral("partners: unpause"));
        });
        m_lift = lift;
        line->addWidget(lift, 0, Qt::AlignVCenter);
        block->addWidget(box);

        auto *settings = new QPushButton(l10n.partnerSettings(), m_offersBlock);
        TarvolinIcon::setLeadingIcon(settings, TarvolinIcon::icon(QStringLiteral("users"), TarvolinTheme::paletteOf(this).accentText), 16);
        connect(settings, &QPushButton::clicked, this, [this] { SettingsFrame::open(this, L10n::of().partners()); });
        auto *settingsRow = new QHBoxLayout;
        settingsRow->addWidget(settings);
        settingsRow->addStretch(1);
        block->addLayout(settingsRow);
        column->addWidget(m_offersBlock);
    }
    auto *dnd = new QHBoxLayout;
    dnd->setSpacing(kDndGap);
    dnd->addWidget(new ThemedIcon(QStringLiteral("moon"), kDndIcon, &TarvolinPalette::textMuted, this), 0, Qt::AlignTop);
    dnd->addWidget(settingsLabel(l10n.inDoNotDisturbTeamOffers(), tokens::bodySmall, &TarvolinPalette::textSecondary, this), 1);
    column->addLayout(dnd);

    connect(&m_preferences, &Preferences::changed, this, &PartnerAlerts::refresh);
    // With partners off, the offers block does not exist either, and refresh() returns before it
    // reads the partner store.
    if (account.partnersOn())
        connect(&m_ws.partners(), &Partners::changed, this, &PartnerAlerts::refresh);
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &PartnerAlerts::refresh);
    refresh();
}

bool PartnerAlerts::sideBySide() const
{
    return m_choices && m_choices->direction() == QBoxLayout::LeftToRight;
}

// Chooses the direction from this widget's own width, not the window's: at 519 the choices are
// stacked, at 520 they stand side by side.
void PartnerAlerts::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_choices)
        m_choices->setDirection(width() >= kSideBySideFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// The two choices are one boolean under one key, true for the notice and false for the list, so
// picking one replaces a draft made by the other.
void PartnerAlerts::chooseOffers(bool popup)
{
    Preferences &prefs = m_preferences;
    Drafts::changeSetting<bool>(
        this, kOfferPopup, popup, [&prefs](bool value) { prefs.setOfferPopup(value); }, prefs.offerPopup());
    refresh();
}

void PartnerAlerts::refresh()
{
    if (m_askRating)
        m_askRating->setValue(Drafts::shown(this, kAskRating, m_preferences.askRating()));
    if (!m_offersBlock)
        return;
    // One value drives both choices, which keeps exactly one of them selected.
    const bool popup = Drafts::shown(this, kOfferPopup, m_preferences.offerPopup());
    m_popup->setSelected(popup);
    m_find->setSelected(!popup);
    const L10n &l10n = L10n::of();
    // An empty optional means no pause: the timer icon shows and the lift button is hidden. With a
    // value the moon and the button show instead.
    const std::optional<QDateTime> &until = m_ws.partners().pausedUntil();
    m_pauseIcon->findChild<QWidget *>(QStringLiteral("timer"))->setVisible(!until);
    m_pauseIcon->findChild<QWidget *>(QStringLiteral("moon"))->setVisible(until.has_value());
    // The clock is read on every refresh, so the day word is relative to that moment: a pause
    // ending at 01:00 reads as tomorrow when refreshed at 22:00 and as today after midnight.
    m_pauseText->setText(until ? pausedUntilText(l10n, *until, m_now()) : l10n.teamOffersAreNotPaused());
    m_lift->setVisible(until.has_value());
}

} // namespace tarvolin
