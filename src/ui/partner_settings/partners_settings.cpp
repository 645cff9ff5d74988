/*
 * Shows one page at a time in a single layout: the list of partner settings, or a profile part,
 * the preview or the exclusions in its place. The open functions and showList() first drop the
 * pointers to the list's controls, then record what is shown, and hand the new widget to show(),
 * which retires the old one. The other pages get showList() as their way back, and the list is
 * built afresh on each return. While the list is up, changes in the partner store or in Drafts
 * reach it through refresh(), which fills in whatever depends on them.
 */
#include "ui/partner_settings/partners_settings.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/partner_profile/partner_preview_page.h"
#include "ui/partner_profile/partner_profile_page.h"
#include "ui/partner_profile/partner_rows.h"
#include "ui/partner_settings/partner_settings_words.h"
#include "ui/partners/partner_lists.h"
#include "ui/settings/drafts.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

struct PartLink
{
    PartnerProfilePart part;
    const char *icon;
};

// The order here is the order of the links on screen, and refresh() pairs link i with entry i, so
// buildList() must add one link per entry in this same order.
constexpr PartLink kPartLinks[] = {
    {PartnerProfilePart::Message, "chat"},
    {PartnerProfilePart::Wishes, "star"},
    {PartnerProfilePart::Time, "calendar"},
    {PartnerProfilePart::Games, "gamepad"},
};

} // namespace

// The layout has to exist before the first page is opened, since show() adds to it.
PartnersSettings::PartnersSettings(Workspace &workspace, std::function<void()> onPrivacy, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_onPrivacy(std::move(onPrivacy))
{
    m_fill = new QVBoxLayout(this);
    m_fill->setContentsMargins(0, 0, 0, 0);
    connect(&m_ws.partners(), &Partners::changed, this, &PartnersSettings::refresh);
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &PartnersSettings::refresh);
    // The preview or the wishes editor asked for before the page was opened shows first; each
    // request is taken once.
    Partners &partners = m_ws.partners();
    // The flag is cleared before opening, so the next page built does not show the preview again.
    // If the wishes editor was asked for too, its flag is untouched here: closing the preview
    // calls showList(), which opens the wishes, and closing those gives the list.
    if (partners.openPreview) {
        partners.openPreview = false;
        openPreview();
    } else {
        showList();
    }
}

// Hides the old page at once because deleteLater() leaves it alive until control returns to the
// event loop, and both would be visible meanwhile. It cannot be deleted directly: the call often
// comes from a button or callback of that very page. The new page is shown explicitly, as a child
// made under a visible parent starts hidden.
void PartnersSettings::show(QWidget *page)
{
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = page;
    m_fill->addWidget(page);
    page->show();
}

// Clears the pointers only; the widgets are disposed of by show(). It has to come before the list
// is replaced, so that neither refresh() nor the getters can reach controls about to be deleted.
void PartnersSettings::forgetList()
{
    m_receive = m_offers = nullptr;
    m_issue = m_hiddenNote = m_whoSees = nullptr;
    m_retry = m_refresh = nullptr;
    m_links.clear();
    m_exclusions = nullptr;
    m_reserve = nullptr;
}

// m_part has a value only while a part is open; the other open functions and showList() reset it.
void PartnersSettings::openPart(PartnerProfilePart part)
{
    forgetList();
    m_shown = Shown::Part;
    m_part = part;
    show(new PartnerProfilePage(m_ws, part, [this] { showList(); }, this));
}

void PartnersSettings::openPreview()
{
    forgetList();
    m_shown = Shown::Preview;
    m_part.reset();
    show(new PartnerPreviewPage(m_ws, [this] { showList(); }, m_onPrivacy, this));
}

void PartnersSettings::openExclusions()
{
    forgetList();
    m_shown = Shown::Exclusions;
    m_part.reset();
    show(new ExcludedPage(m_ws, [this] { showList(); }, this));
}

void PartnersSettings::showList()
{
    m_part.reset();
    // Checked a single time in the life of this page, on the first call of showList(). A request
    // made later stays in the store for the next page that is built.
    if (!m_wishesRead) {
        // The wishes editor asked for is due when the list first would be.
        m_wishesRead = true;
        Partners &partners = m_ws.partners();
        if (partners.openWishes) {
            partners.openWishes = false;
            openPart(PartnerProfilePart::Wishes);
            return;
        }
    }
    m_shown = Shown::List;
    // buildList() appends to m_links, so the old links must be gone first; otherwise refresh()
    // would count past the end of kPartLinks.
    forgetList();
    show(buildList());
    // buildList() leaves the toggles, links and reserve without values and the toggles without
    // handlers; this call supplies them.
    refresh();
}

// Creates the controls and their fixed texts, and stores pointers to those that refresh() updates.
// Nothing is read from the partner store here, so the result is incomplete until refresh() has
// run.
QWidget *PartnersSettings::buildList()
{
    const L10n &l10n = L10n::of();
    auto *body = new SettingsBody(this);
    body->add(settingsLabel(l10n.partnersIntro(), tokens::bodySmall, &TarvolinPalette::textSecondary, this));

    auto *actions = new QWidget(this);
    auto *buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Both buttons belong to the issue note. Retry saves the store again, the other reloads it,
    // and refresh() shows the one that fits the issue, or neither.
    m_retry = partnerTextButton(l10n.retry(), [this] { m_ws.partners().save(); }, actions);
    m_refresh = partnerTextButton(l10n.refreshLibrary(), [this] { m_ws.partners().reload(); }, actions);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_refresh);
    m_issue = new PartnerNote(actions, this);
    m_issue->setObjectName(QStringLiteral("issue"));
    body->addSpace(gap);
    body->add(m_issue);

    body->add(partnerSection(l10n.takingPart(), this));
    m_receive = new PartnerToggle(l10n.getPlayerSuggestions(), l10n.oneFittingPersonInThePartnersTab(), {}, this);
    m_receive->setObjectName(kReceive);
    body->add(m_receive);
    m_hiddenNote = new PartnerNote(partnerTextButton(l10n.privacyButton(), [this] { m_onPrivacy(); }), this);
    m_hiddenNote->set(QStringLiteral("eye-off"), &TarvolinPalette::textSecondary, l10n.youllSeeOthersButWontBeSuggested());
    body->add(m_hiddenNote);
    m_offers = new PartnerToggle(l10n.offerMeTeams(), l10n.openTeamsThatNeedAPlayer(), {}, this);
    m_offers->setObjectName(kOffers);
    body->add(m_offers);

    body->add(partnerSection(l10n.partnerMatching(), this));
    for (const PartLink &entry : kPartLinks) {
        auto *link = new PartnerLink(QString::fromLatin1(entry.icon), partTitle(l10n, entry.part), this);
        const PartnerProfilePart part = entry.part;
        connect(link, &QAbstractButton::clicked, this, [this, part] { openPart(part); });
        m_links.append(link);
        body->add(link);
    }
    m_exclusions = new PartnerLink(QStringLiteral("eye-off"), l10n.exclusions(), this);
    connect(m_exclusions, &QAbstractButton::clicked, this, &PartnersSettings::openExclusions);
    body->add(m_exclusions);

    body->addSpace(mediumGap);
    body->add(settingsLabel(l10n.partnersInReserve(), rowTitle, &TarvolinPalette::text, this));
    body->addSpace(gap);
    QList<SegmentItem<int>> options;
    for (int count = 1; count <= 5; ++count)
        options.append({count, QString::number(count), {}});
    // Starts with nothing selected. The handler takes the first element of the picked set, so it
    // relies on the set not being empty.
    m_reserve = new Segments<int>(options, {}, [this](const QSet<int> &picked) { chooseReserve(*picked.cbegin()); },
                                  false, this);
    m_reserve->setAccessibleName(l10n.partnersInReserve());
    auto *reserveRow = new QWidget(this);
    auto *reserveLine = new QHBoxLayout(reserveRow);
    reserveLine->setContentsMargins(0, 0, 0, 0);
    reserveLine->addWidget(m_reserve);
    reserveLine->addStretch(1);
    body->add(reserveRow);
    body->addSpace(smallGap);
    body->add(settingsLabel(l10n.howManyPeopleWeKeepReady(), tokens::bodySmall, &TarvolinPalette::textSecondary, this));

    body->add(partnerSection(l10n.whoSeesMe(), this));
    m_whoSees = new PartnerNote(partnerTextButton(l10n.privacyButton(), [this] { m_onPrivacy(); }), this);
    m_whoSees->setObjectName(QStringLiteral("whoSees"));
    body->add(m_whoSees);
    body->addSpace(gap);
    auto *preview = new QPushButton(l10n.howOthersSeeMe(), this);
    preview->setObjectName(QStringLiteral("preview"));
    setLook(preview, looks::outlined);
    TarvolinIcon::setLeadingIcon(preview, TarvolinIcon::icon(QStringLiteral("eye")), 16);
    connect(preview, &QPushButton::clicked, this, &PartnersSettings::openPreview);
    auto *previewRow = new QWidget(this);
    auto *previewLine = new QHBoxLayout(previewRow);
    previewLine->setContentsMargins(0, 0, 0, 0);
    previewLine->addWidget(preview);
    previewLine->addStretch(1);
    body->add(previewRow);
    return body;
}

// Also called by signals while another page is open. m_receive is null then, and stands for all
// the list's controls, since they are set and cleared together.
void PartnersSettings::refresh()
{
    if (m_shown != Shown::List || !m_receive)
        return;
    const L10n &l10n = L10n::of();
    const Partners &partners = m_ws.partners();
    const PartnerSettings &stored = partners.settings();
    const std::optional<SaveIssue> &issue = partners.issue();

    // An empty optional equals no issue value, so without an issue the note and both buttons are
    // hidden. A failed save shows Retry, a conflict shows the reload button, and saving or offline
    // shows the text alone.
    m_issue->setVisible(issue.has_value());
    m_retry->setVisible(issue == SaveIssue::Failed);
    m_refresh->setVisible(issue == SaveIssue::Conflict);
    if (issue) {
        switch (*issue) {
        case SaveIssue::Saving:
            m_issue->set(QStringLiteral("clock"), &TarvolinPalette::textSecondary, l10n.partnersSaving());
            break;
        case SaveIssue::Failed:
            m_issue->set(QStringLiteral("warning"), &TarvolinPalette::warning, l10n.couldntSaveThePreviousValuesStay());
            break;
        case SaveIssue::Conflict:
            m_issue->set(QStringLiteral("info"), &TarvolinPalette::accentText, l10n.settingsChangedOnAnotherDevice());
            break;
        case SaveIssue::Offline:
            m_issue->set(QStringLiteral("offline"), &TarvolinPalette::textSecondary, l10n.noNetworkChangesWillSave());
            break;
        }
    }

    // Offline, taking part cannot change; the rest of the page still works.
    const bool offline = issue == SaveIssue::Offline;
    m_receive->setValue(Drafts::shown(this, kReceive, stored.receive));
    // Offline, an empty function replaces the handler. Handlers are set again on every refresh, so
    // the toggles get theirs back on the first one after the issue has changed.
    m_receive->setOnChanged(offline ? std::function<void(bool)>()
                                    : [this](bool on) { toggle(kReceive, on, &PartnerSettings::receive); });
    m_offers->setValue(Drafts::shown(this, kOffers, stored.offers));
    m_offers->setOnChanged(offline ? std::function<void(bool)>()
                                   : [this](bool on) { toggle(kOffers, on, &PartnerSettings::offers); });
    // Uses stored values, not drafts: it shows when suggestions are on and showMe is off in the
    // store.
    m_hiddenNote->setVisible(stored.receive && !stored.showMe);

    for (qsizetype i = 0; i < m_links.size(); ++i)
        m_links.at(i)->setValue(partnerPartValue(l10n, l10n.localeName(), partners.profile(), kPartLinks[i].part));
    const qsizetype excluded = partners.excluded().size();
    m_exclusions->setValue(excluded == 0 ? l10n.noExclusions() : l10n.excludedValue(excluded));
    // chooseReserve() files its draft as qint64, so the stored number is cast to that type for the
    // lookup and back to int for the segments.
    m_reserve->setSelected({int(Drafts::shown(this, kReserve, qint64(stored.reserve)))});

    // Icon and colour depend on the same stored field that visibilitySummary() tests first, so
    // they agree with its sentence. An unsaved change to the privacy switches does not alter this
    // note.
    if (stored.showMe)
        m_whoSees->set(QStringLiteral("eye"), &TarvolinPalette::successText, visibilitySummary(l10n, stored));
    else
        m_whoSees->set(QStringLiteral("eye-off"), &TarvolinPalette::textSecondary, visibilitySummary(l10n, stored));
}

// Shared by both toggles through the field pointer. The writer captures the workspace and the
// field but not this page, and looks up the settings when it runs, so it changes the one field and
// leaves the others as they are by then.
void PartnersSettings::toggle(const QString &key, bool on, bool PartnerSettings::*field)
{
    Workspace &ws = m_ws;
    Drafts::changeSetting<bool>(
        this, key, on,
        [&ws, field](bool value) {
            ws.partners().settings().*field = value;
            ws.partners().save();
        },
        m_ws.partners().settings().*field);
    refresh();
}

// Picking 3 files 3 under kReserve and the refresh below selects that segment; the store gets its
// 3, followed by a save, when the writer runs.
void PartnersSettings::chooseReserve(int reserve)
{
    Workspace &ws = m_ws;
    Drafts::changeSetting<qint64>(
        this, kReserve, reserve,
        [&ws](qint64 value) {
            ws.partners().settings().reserve = value;
            ws.partners().save();
        },
        qint64(m_ws.partners().settings().reserve));
    refresh();
}

} // namespace tarvolin
