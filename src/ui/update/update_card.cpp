/*
 * Builds the widgets of the update offer once and then rewrites their texts, tones and visibility
 * from the phase of the Updater. Clicks go to the Updater, its changed signal leads to refresh(),
 * and refresh() reads the phase anew, so the card keeps no copy of it. The Updater is held through
 * a QPointer, because the card does not own it and may outlive it.
 */
#include "ui/update/update_card.h"

#include "api/detach.h"
#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/updates/updater.h"
#include "ui/common/icon_action.h"
#include "ui/update/button_row.h"
#include "ui/update/icon_tile.h"
#include "ui/update/progress_line.h"
#include "ui/common/tone_label.h"
#include "ui/update/update_metrics.h"
#include "ui/update/update_words.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

UpdateCard::UpdateCard(Updater &updater, std::function<void()> onLater, std::function<void()> onNews,
                       QWidget *parent)
    : QWidget(parent), m_updater(&updater), m_onNews(std::move(onNews))
{
    using namespace update_metrics;
    const L10n &l10n = L10n::of();
    // Read once: the title and the accessible name built from it keep this version for the life of
    // the card, as refresh() does not touch them.
    const QString version = updater.release().version;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(cardLeft, cardTop, cardRight, cardBottom);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(gap);
    head->addWidget(new IconTile(QStringLiteral("download"), updateTile, this), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(lineGap);
    const QString title = l10n.tarvolinIsOut(version);
    titles->addWidget(new ToneLabel(title, strong, &TarvolinPalette::text, this));
    titles->addWidget(new ToneLabel(l10n.youHave() + kAppVersion, smallText,
                                    &TarvolinPalette::textSecondary, this));
    head->addLayout(titles, 1);
    m_later = new IconAction(QStringLiteral("close"), l10n.later(), std::move(onLater), {},
                             false, this);
    head->addWidget(m_later, 0, Qt::AlignTop);
    column->addLayout(head);

    column->addSpacing(gap);
    auto *body = new QVBoxLayout;
    // The right margin makes up for the narrower right padding of the card: 8 and 8 give 16, equal
    // to the left side, while the close button in the head stays nearer the edge.
    body->setContentsMargins(0, 0, buttonGap, 0);
    body->setSpacing(buttonGap);
    m_bar = new ProgressLine(this);
    m_body = new ToneLabel(QString(), smallText, &TarvolinPalette::textSecondary, this);
    body->addWidget(m_bar);
    body->addWidget(m_body);
    column->addLayout(body);

    // The row below takes them in.
    m_secondary = new QPushButton;
    m_primary = new QPushButton;
    setLook(m_primary, looks::filled);
    // One button serves two purposes. The phase is read at the click, in step with the label that
    // refresh() sets: the site after a failure, the release notes otherwise.
    connect(m_secondary, &QPushButton::clicked, this, [this] {
        if (!m_updater)
            return;
        if (m_updater->phase() == UpdatePhase::Failed)
            detach(m_updater->openSite(), QStringLiteral("update: open the site"));
        else if (m_onNews)
            m_onNews();
    });
    // The same call serves the first start and the retry after a failure; only the label differs.
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_updater)
            detach(m_updater->start(), QStringLiteral("update: start"));
    });
    // The order matters: the primary button ends up rightmost in a line and lowest in a stack.
    m_buttons = new ButtonRow({m_secondary, m_primary}, buttonGap, stackedGap, this);
    column->addSpacing(gap);
    column->addWidget(m_buttons);

    setAccessibleName(title);
    connect(&updater, &Updater::changed, this, &UpdateCard::refresh);
    // The first call sets the texts and visibility for the current phase without waiting for a
    // signal. It has to come after the widgets are made, since it uses them without null checks.
    refresh();
}

// Derives everything that varies from the phase alone, so it can be called at any time and as
// often as wanted.
void UpdateCard::refresh()
{
    if (!m_updater)
        return;
    const UpdatePhase phase = m_updater->phase();
    const bool busy = phase == UpdatePhase::Downloading || phase == UpdatePhase::Installing;
    // While a download or installation runs, the close button and the button row give way to the
    // bar, so the card offers neither dismissal nor a second start.
    m_later->setVisible(!busy);
    m_buttons->setVisible(!busy);
    m_bar->setVisible(busy);
    // Only a download passes a value on. During installation the empty value sets the bar running,
    // and in the other phases the bar is hidden.
    m_bar->setValue(phase == UpdatePhase::Downloading ? m_updater->progress() : std::nullopt);
    // Set in each phase, so that the danger colour of a failure goes away once a retry leaves that
    // phase.
    m_body->setTone(phase == UpdatePhase::Failed ? &TarvolinPalette::danger : &TarvolinPalette::textSecondary);
    switch (phase) {
    case UpdatePhase::Offered:
        m_body->setText(L10n::of().itDownloadsAndInstallsHere());
        break;
    case UpdatePhase::Downloading:
        m_body->setText(update_words::downloading(m_updater->progress()));
        break;
    case UpdatePhase::Installing:
        m_body->setText(update_words::installing());
        break;
    case UpdatePhase::Failed:
        m_body->setText(update_words::failed());
        break;
    }
    const bool failed = phase == UpdatePhase::Failed;
    m_secondary->setText(failed ? update_words::fromSite() : update_words::whatsNew());
    m_primary->setText(failed ? update_words::tryAgain() : update_words::update());
    // Each phase is said again to screen readers.
    setAccessibleDescription(m_body->text());
}

} // namespace tarvolin
