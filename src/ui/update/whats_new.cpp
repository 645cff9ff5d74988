/*
 * Builds the release notes dialog in two layers: a coroutine that owns the modal window, and a
 * panel with a header, a scrolling middle and a footer. The panel hands its notes loader a
 * callback, and the loaded list comes back through it to be laid out as one version in full and
 * the others as folding rows. Whether the layout is narrow is decided once, when the dialog opens,
 * and passed down to the header, footer and rows. The panel never closes its window itself: its
 * buttons call the function given by whoever created it.
 */
#include "ui/update/whats_new.h"

#include "design_system/looks.h"
#include "design_system/motion.h"
#include "l10n/l10n.h"
#include "state/updates/updater.h"
#include "ui/common/modal_layer.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/open_external.h"
#include "ui/common/themed_icon.h"
#include "ui/common/width_bands.h"
#include "ui/update/notes_loader.h"
#include "ui/update/rule.h"
#include "ui/common/tone_label.h"
#include "ui/update/update_metrics.h"
#include "ui/update/update_words.h"
#include "ui/update/version_view.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

using namespace update_metrics;

// An older version: a row that folds its notes open below it.
class OlderRow : public QWidget
{
public:
    // The row is a checkable button with a layout of labels inside it, and the notes sit under it
    // as a sibling. The button's checked state is the open state, so everything that depends on
    // folding hangs on its toggled signal.
    OlderRow(const VersionNotes &version, bool narrow, QWidget *parent) : QWidget(parent)
    {
        // A version without any language gets empty notes, which leaves the title blank while
        // number and date still show.
        const Notes notes = version.languages.isEmpty() ? Notes{} : version.inLanguage(VersionView::language());
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_row = new QPushButton(this);
        m_row->setCheckable(true);
        m_row->setMinimumHeight(rowMinHeight);
        // The button has no text of its own, since the labels inside draw it, so a screen reader
        // needs this name.
        m_row->setAccessibleName(version.version);
        m_row->setStyleSheet(QStringLiteral("QPushButton { padding: 0 4px; text-align: left; }"));
        auto *line = new QHBoxLayout(m_row);
        line->setContentsMargins(4, 0, 4, 0);
        line->setSpacing(gap);
        auto *number = new ToneLabel(version.version, strong, &TarvolinPalette::text, m_row);
        number->setWordWrap(false);
        line->addWidget(number);
        // The stretch of 1 gives the title all spare width, which pushes the date and chevron to
        // the right edge; a long title is shortened instead of widening the row.
        line->addWidget(new ElidedLabel(notes.title, smallText, &TarvolinPalette::textSecondary, m_row), 1);
        if (!narrow) {
            // The day is taken after conversion to local time: a release at 23:30 UTC on 4 March
            // reads as 5 March for a user at UTC+3. The pattern leaves out the year.
            const QLocale locale(L10n::of().isRussian() ? QLocale::Russian : QLocale::English);
            auto *date = new ToneLabel(locale.toString(version.date.toLocalTime().date(), QStringLiteral("d MMMM")),
                                       smallText, &TarvolinPalette::textSecondary, m_row);
            date->setWordWrap(false);
            line->addWidget(date);
        }
        m_chevron = new ThemedIcon(QStringLiteral("chevron-right"), chevron, &TarvolinPalette::textSecondary, m_row);
        line->addWidget(m_chevron);
        // The labels and icon would otherwise take the clicks meant for the button. This has to
        // run after the last child is added; the notes are not children of the button, so they
        // keep their own mouse handling.
        for (QWidget *child : m_row->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(m_row);
        // Built along with the row and kept hidden, so opening and closing just changes
        // visibility.
        m_notes = new VersionView(version, this);
        m_notes->hide();
        column->addWidget(m_notes);
        connect(m_row, &QPushButton::toggled, this, [this](bool open) {
            m_notes->setVisible(open);
            m_chevron->setName(open ? QStringLiteral("chevron") : QStringLiteral("chevron-right"));
            m_row->setAccessibleDescription(open ? L10n::of().openState()
                                                 : L10n::of().closed());
        });
    }

private:
    QPushButton *m_row;
    ThemedIcon *m_chevron;
    VersionView *m_notes;
};

// The click handler holds its own copy of the address, so it doesn't depend on the caller's
// object.
QPushButton *siteButton(const QUrl &address, QWidget *parent)
{
    auto *button = new QPushButton(L10n::of().allUpdatesOnTheSite(), parent);
    TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("external")));
    QObject::connect(button, &QPushButton::clicked, button, [address] { openExternal(address); });
    return button;
}

} // namespace

// Replaces the path, query and fragment and keeps the rest of the base: a base with path "/app"
// and query "a=1" and version "2.1" gives "/changes#2.1" on the same host.
QUrl WhatsNewPanel::onSite(const QUrl &base, const QString &version)
{
    QUrl address = base;
    address.setPath(QStringLiteral("/changes"));
    address.setQuery(QString());
    address.setFragment(version);
    return address;
}

// An empty version stands for the running one. Both strings are moved into members, so the body
// below has to read m_base and m_version, not the parameters.
WhatsNewPanel::WhatsNewPanel(QUrl base, QString version, bool narrow, std::function<void()> close,
                             Changes *changes, QWidget *parent)
    : QWidget(parent), m_base(std::move(base)), m_version(version.isEmpty() ? kAppVersion : std::move(version)),
      m_narrow(narrow)
{
    const L10n &l10n = L10n::of();
    // Wraps the callback so that the buttons can be connected even when no close function was
    // given; pressing them then does nothing.
    const auto closing = [close] { if (close) close(); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (narrow) {
        auto *bar = new QWidget(this);
        bar->setFixedHeight(narrowHeader);
        auto *header = new QHBoxLayout(bar);
        header->setContentsMargins(buttonGap, 0, dialogPadding, 0);
        header->addWidget(new IconAction(QStringLiteral("back"), l10n.back(), closing, {}, false, bar));
        header->addWidget(new ToneLabel(update_words::whatsNew(), strong, &TarvolinPalette::text, bar), 1);
        column->addWidget(bar);
    } else {
        auto *header = new QHBoxLayout;
        header->setContentsMargins(dialogPadding, dialogPadding, dialogPadding / 2, dialogPadding / 2);
        auto *titles = new QVBoxLayout;
        titles->setSpacing(lineGap);
        auto *title = new ToneLabel(update_words::whatsNew(), dialogHeading, &TarvolinPalette::text, this);
        title->setAccessibleDescription(l10n.heading());
        titles->addWidget(title);
        // Names the running version, even when the panel was opened for a different one.
        titles->addWidget(new ToneLabel(l10n.youHaveVersion() + kAppVersion, smallText,
                                        &TarvolinPalette::textSecondary, this));
        header->addLayout(titles, 1);
        auto *closeButton = new IconAction(QStringLiteral("close"), l10n.close(), closing, {},
                                           false, this);
        closeButton->setFixedSize(closeSide, closeSide);
        header->addWidget(closeButton, 0, Qt::AlignTop);
        column->addLayout(header);
    }
    column->addWidget(new Rule(this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is resized to the width of the viewport, so text wraps and the notes scroll
    // vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inside = new QWidget(scroll);
    auto *padded = new QVBoxLayout(inside);
    padded->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    // The loader gets the list to show and calls back with the widget that should be the parent of
    // the result.
    padded->addWidget(new NotesLoader(
        m_base, [this](const QList<VersionNotes> &list, QWidget *into) { return body(list, into); }, changes, inside));
    // Takes up the spare height, so short notes stay at the top.
    padded->addStretch(1);
    scroll->setWidget(inside);
    column->addWidget(scroll, 1);

    column->addWidget(new Rule(this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(dialogPadding / 2, gap, dialogPadding, gap);
    footer->addWidget(siteButton(onSite(m_base, m_version), this));
    footer->addStretch(1);
    // In a narrow window the back button in the header is the way out, so the footer keeps just
    // the link.
    if (!narrow) {
        auto *gotIt = new QPushButton(l10n.gotIt(), this);
        setLook(gotIt, looks::filled);
        connect(gotIt, &QPushButton::clicked, this, closing);
        footer->addWidget(gotIt);
    }
    column->addLayout(footer);
}

// Needs a list with at least one version, because the main one is read without a check. The rows
// keep the order of the list, so versions newer than the main one appear among them too.
QWidget *WhatsNewPanel::body(const QList<VersionNotes> &list, QWidget *parent) const
{
    auto *view = new QWidget(parent);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Index 0 is the fallback when the wanted version isn't listed. With 2.1, 2.0, 1.9 and a
    // wanted 2.0, main becomes 1 and the rows are 2.1 and 1.9; with a wanted 3.0 it stays 0 and
    // 2.1 is shown in full.
    qsizetype main = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].version == m_version) {
            main = i;
            break;
        }
    }
    column->addWidget(new VersionView(list[main], view));
    column->addSpacing(mainGap);
    column->addWidget(new Rule(view));
    column->addSpacing(olderGap);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i != main)
            column->addWidget(new OlderRow(list[i], m_narrow, view));
    }
    return view;
}

// Without a context there is no window to attach to, and the task completes at once. The context
// is not touched after the wait, so it may be gone by the time the dialog closes.
QCoro::Task<> openWhatsNew(QWidget *context, QUrl base, QString version)
{
    if (!context)
        co_return;
    QWidget *window = context->window();
    const bool narrow = width_bands::isNarrow(window->width());
    // The window owns the dialog and may delete it during the wait, so both the close callback and
    // the code after the wait check this pointer first.
    QPointer<QDialog> dialog = new QDialog(window);
    dialog->setWindowTitle(update_words::whatsNew());
    auto *fill = new QVBoxLayout(dialog);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new WhatsNewPanel(std::move(base), std::move(version), narrow, [dialog] {
        if (dialog)
            dialog->accept();
    }, nullptr, dialog));
    // The coroutine is suspended here while the dialog is up; the deletion below must come after
    // it.
    co_await showModal(dialog, {.width = update_metrics::dialogWidth, .height = update_metrics::dialogHeight});
    if (dialog)
        dialog->deleteLater();
}

} // namespace tarvolin
