/*
 * Builds a short summary of one version's notes in a single pass: a heading, up to three changes
 * cut to their first sentence, and two buttons. The card only reports clicks through its callbacks
 * and does not close itself. Nothing is updated afterwards, so the texts keep the language in
 * which the card was made.
 */
#include "ui/update/updated_card.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/common/icon_action.h"
#include "ui/update/icon_tile.h"
#include "ui/common/tone_label.h"
#include "ui/update/update_metrics.h"
#include "ui/update/update_words.h"
#include "ui/update/version_view.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {
// An upper bound: a version with fewer changes gets fewer lines, and one with none goes straight
// from the heading to the buttons.
constexpr int kLines = 3;
}

QString UpdatedCard::firstSentence(const QString &text)
{
    const qsizetype stop = text.indexOf(QStringLiteral(". "));
    // For "Faster start. Less memory." the stop is found at 12 and 13 characters are kept, full
    // stop included. "Version 1.5 is out" has no space after its point and stays whole.
    return stop < 0 ? text : text.left(stop + 1);
}

UpdatedCard::UpdatedCard(const VersionNotes &version, std::function<void()> open, std::function<void()> close,
                         QWidget *parent)
    : QWidget(parent)
{
    using namespace update_metrics;
    const L10n &l10n = L10n::of();
    // Notes in no language become an empty value here, so the lookup by language is not made and
    // the card still names the version.
    const Notes notes = version.languages.isEmpty() ? Notes{} : version.inLanguage(VersionView::language());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(cardLeft, cardTop, cardRight, cardBottom);
    column->setSpacing(gap);

    auto *head = new QHBoxLayout;
    head->setSpacing(gap);
    head->addWidget(new IconTile(QStringLiteral("spark"), updatedTile, this), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(lineGap);
    const QString title = l10n.tarvolinUpdatedTo() + version.version;
    titles->addWidget(new ToneLabel(title, strong, &TarvolinPalette::text, this));
    if (!notes.title.isEmpty())
        titles->addWidget(new ToneLabel(notes.title, smallText, &TarvolinPalette::textSecondary, this));
    head->addLayout(titles, 1);
    head->addWidget(new IconAction(QStringLiteral("close"), l10n.close(), close, {}, false, this),
                    0, Qt::AlignTop);
    column->addLayout(head);

    // Narrowed to the running platform before the lines are picked, so changes for other platforms
    // do not use up the three places.
    const QList<Change> top = notes.forPlatform().top();
    for (qsizetype i = 0; i < std::min<qsizetype>(kLines, top.size()); ++i) {
        column->addWidget(new ToneLabel(QStringLiteral("•  ") + firstSentence(top[i].text), smallText,
                                        &TarvolinPalette::text, this));
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(buttonGap);
    buttons->addStretch(1);
    auto *closeButton = new QPushButton(l10n.close(), this);
    auto *openButton = new QPushButton(update_words::whatsNew(), this);
    setLook(openButton, looks::filled);
    // An empty std::function throws when called, hence the check. The lambda holds its own copy,
    // because the parameter is gone once the constructor returns.
    connect(closeButton, &QPushButton::clicked, this, [close] { if (close) close(); });
    connect(openButton, &QPushButton::clicked, this, [open] { if (open) open(); });
    buttons->addWidget(closeButton);
    buttons->addWidget(openButton);
    column->addLayout(buttons);
    setAccessibleName(title);
}

} // namespace tarvolin
