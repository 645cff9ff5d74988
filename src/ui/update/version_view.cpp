/*
 * Shows the notes of one version: a heading with the date, the changes for this platform by kind,
 * and a row that folds out the changes for other platforms. The constructor builds the whole tree,
 * the folded part included, and setOthersOpen() later only switches texts, tones and visibility.
 * KindsView draws the changes in both places. The row and its parts exist only if there are notes
 * for other platforms, so code that touches them must check first.
 */
#include "ui/update/version_view.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/updates/updater.h"
#include "ui/common/palette_dot.h"
#include "ui/common/themed_icon.h"
#include "ui/update/platform_names.h"
#include "ui/update/rule.h"
#include "ui/common/tone_label.h"
#include "ui/update/update_metrics.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

using namespace update_metrics;

// Makes one block for a kind of change: a coloured dot with the name in capitals, then a row for
// each change. The caller leaves out empty lists, which would otherwise give a heading with
// nothing under it.
QWidget *kindGroup(const QString &name, QColor TarvolinPalette::*colour, const QList<Change> &changes, QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);
    auto *head = new QHBoxLayout;
    head->setSpacing(buttonGap);
    head->addWidget(new PaletteDot(colour, markerSide, group), 0, Qt::AlignVCenter);
    auto *label = new ToneLabel(name.toUpper(), groupName, &TarvolinPalette::textSecondary, group);
    // Letter spacing belongs to the font, so the label's own font is copied, changed and set
    // again, which keeps the size and weight of its style.
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, groupSpacing);
    label->setFont(font);
    head->addWidget(label, 1);
    column->addLayout(head);
    for (const Change &change : changes) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        auto *bullet = new ToneLabel(QStringLiteral("•"), changeLine, &TarvolinPalette::textSecondary, group);
        bullet->setFixedWidth(bulletColumn);
        bullet->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // Aligned to the top, so that the bullet stays beside the first line when the change
        // wraps.
        row->addWidget(bullet, 0, Qt::AlignTop);
        row->addWidget(new ToneLabel(change.text, changeLine, &TarvolinPalette::text, group), 1);
        column->addLayout(row);
    }
    return group;
}

// A single platform has an icon of its own. A group with Android among several gets the layers,
// and another group, such as Windows and web, falls back to the monitor.
QString iconOf(const QList<NotePlatform> &platforms)
{
    if (platforms.size() == 1) {
        switch (platforms.first()) {
        case NotePlatform::Web:
            return QStringLiteral("globe");
        case NotePlatform::Android:
            return QStringLiteral("smartphone");
        case NotePlatform::Windows:
            return QStringLiteral("monitor");
        }
    }
    return platforms.contains(NotePlatform::Android) ? QStringLiteral("layers") : QStringLiteral("monitor");
}

// Follows the language chosen in the app and not that of the system, so month names match the
// texts around them.
QLocale activeLocale()
{
    return QLocale(L10n::of().isRussian() ? QLocale::Russian : QLocale::English);
}

} // namespace

// Adds a block for each kind that has changes, in a fixed order of new, improved and fixed. Notes
// without changes give an empty view.
KindsView::KindsView(const Notes &notes, QWidget *parent) : QWidget(parent)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    if (!notes.added.isEmpty())
        column->addWidget(kindGroup(l10n.newInRelease(), &TarvolinPalette::success, notes.added, this));
    if (!notes.better.isEmpty())
        column->addWidget(kindGroup(l10n.improved(), &TarvolinPalette::accent, notes.better, this));
    if (!notes.fixed.isEmpty())
        column->addWidget(kindGroup(l10n.fixed(), &TarvolinPalette::amber, notes.fixed, this));
}

// The key for looking notes up by language. Like the locale above, it knows two cases: Russian,
// and English for the rest.
QString VersionView::language()
{
    return L10n::of().isRussian() ? QStringLiteral("ru") : QStringLiteral("en");
}

QString VersionView::longDate(const QDateTime &date)
{
    // Converted to local time before the day is taken, as the two can differ: 23:30 UTC is already
    // the next day at UTC+3.
    return activeLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMMM yyyy"));
}

VersionView::VersionView(const VersionNotes &version, QWidget *parent) : QWidget(parent)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    if (version.languages.isEmpty()) {
        // A release with notes in no language still says which release it is.
        column->addWidget(new ToneLabel(version.version, versionHeading, &TarvolinPalette::text, this));
        // Leaves before the foldable row is made; setOthersOpen() checks for that.
        return;
    }
    const Notes &notes = version.inLanguage(language());
    auto *heading = new ToneLabel(version.version + QStringLiteral(" · ") + notes.title, versionHeading,
                                  &TarvolinPalette::text, this);
    heading->setAccessibleDescription(l10n.heading());
    column->addWidget(heading);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(0);
    dateRow->addWidget(new ToneLabel(longDate(version.date), smallText, &TarvolinPalette::textSecondary, this));
    // Marks the entry of the running version, by an exact comparison of the version strings.
    if (version.version == kAppVersion) {
        auto *yours = new ToneLabel(QStringLiteral(" · ") + l10n.yours(), smallStrong,
                                    &TarvolinPalette::accentText, this);
        // Undoes the wrapping that suits longer labels, so the short mark stays on one line beside
        // the date.
        yours->setWordWrap(false);
        dateRow->addWidget(yours);
    }
    dateRow->addStretch(1);
    column->addLayout(dateRow);

    const Notes mine = notes.forPlatform();
    if (!mine.isEmpty())
        column->addWidget(new KindsView(mine, this));

    const auto groups = notes.otherPlatforms();
    // Without notes for other platforms the view ends here, with neither rule nor row.
    if (groups.isEmpty())
        return;
    // Gathers each platform once for the label while the changes add up over the groups. One group
    // for Android and web with 2 changes and one for web with 3 give two names and a count of 5.
    QList<NotePlatform> all;
    qsizetype count = 0;
    for (const auto &[platforms, groupNotes] : groups) {
        for (const NotePlatform platform : platforms) {
            if (!all.contains(platform))
                all.append(platform);
        }
        count += groupNotes.top().size();
    }
    const QString names = platformNames(l10n, all, true);
    // The closed text is built from the open one, so this has to be set first.
    m_openText = l10n.forPlatforms() + names;
    m_closedText = l10n.platformsMore(m_openText, QString::number(count));

    column->addWidget(new Rule(this));
    m_othersHeader = new QPushButton(this);
    m_othersHeader->setFlat(true);
    m_othersHeader->setMinimumHeight(rowMinHeight);
    m_othersHeader->setCheckable(true);
    m_othersHeader->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; background: transparent; }"));
    auto *headerRow = new QHBoxLayout(m_othersHeader);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(buttonGap);
    headerRow->addWidget(new ThemedIcon(QStringLiteral("layers"), chevron, &TarvolinPalette::textSecondary, m_othersHeader));
    m_othersText = new ToneLabel(m_closedText, smallText, &TarvolinPalette::textSecondary, m_othersHeader);
    // The label covers most of the button, so mouse events have to pass through it for the whole
    // row to react as one.
    m_othersText->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(m_othersText, 1);
    m_othersChevron = new ThemedIcon(QStringLiteral("chevron-right"), chevron, &TarvolinPalette::textSecondary, m_othersHeader);
    headerRow->addWidget(m_othersChevron);
    column->addWidget(m_othersHeader);
    // Connected to toggled and not to clicked, so a change of the checked state from code also
    // goes through setOthersOpen().
    connect(m_othersHeader, &QPushButton::toggled, this, &VersionView::setOthersOpen);

    m_others = new QWidget(this);
    auto *sections = new QVBoxLayout(m_others);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(gap);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // The rule stands between groups only, so the first one has none above it.
        if (i > 0)
            sections->addWidget(new Rule(m_others));
        auto *title = new QHBoxLayout;
        title->setSpacing(buttonGap);
        title->addWidget(new ThemedIcon(iconOf(groups[i].first), platformIcon, &TarvolinPalette::textSecondary, m_others));
        title->addWidget(new ToneLabel(platformNames(l10n, groups[i].first), strong, &TarvolinPalette::text, m_others), 1);
        sections->addLayout(title);
        sections->addWidget(new KindsView(groups[i].second, m_others));
    }
    // Matches the closed text, the right-pointing chevron and the unchecked button set above.
    m_others->hide();
    column->addWidget(m_others);
}

// Brings the row and the folded part to one state, whether called from code or by the button.
// Calling it on a view without the row does nothing.
void VersionView::setOthersOpen(bool open)
{
    if (!m_othersHeader)
        return;
    m_othersOpen = open;
    // This may emit toggled and so enter this method again with the same value. The inner call
    // finds the button already in that state, so no further signal follows, and the outer call
    // merely sets the same things once more.
    m_othersHeader->setChecked(open);
    m_othersText->setText(open ? m_openText : m_closedText);
    m_othersText->setTone(open ? &TarvolinPalette::text : &TarvolinPalette::textSecondary);
    m_othersChevron->setName(open ? QStringLiteral("chevron") : QStringLiteral("chevron-right"));
    m_others->setVisible(open);
    // Says the state in words, since the chevron and the tone only show it to the eye.
    m_othersHeader->setAccessibleDescription(open ? L10n::of().openState()
                                                  : L10n::of().closed());
}

} // namespace tarvolin
