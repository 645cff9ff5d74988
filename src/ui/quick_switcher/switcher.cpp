/*
 * Lays a dimmed overlay over the whole window with a search field, a mode selector and a list of
 * places to go to. Changes of the store end in reload(), which rereads counts and favourites and
 * then calls refresh(); typing and mode changes call refresh() directly. refresh() computes the
 * rows, turns them into list entries and fits the panel to them. Choosing a row runs that place's
 * open task, and the switcher closes only if it succeeds. Every way of closing ends in finish(),
 * which works once.
 */
#include "ui/quick_switcher/switcher.h"

#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/elided_label.h"
#include "ui/common/focus_inside.h"
#include "ui/common/keep_on_top.h"
#include "ui/common/themed_icon.h"
#include "ui/quick_switcher/switcher_list.h"
#include "ui/quick_switcher/switcher_metrics.h"
#include "ui/quick_switcher/switcher_places.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace switcher_metrics;

// Parented to the owner's window so that it can cover all of it; `owner` must not be null. The
// focused widget is noted in the initialiser list, before the field takes the focus, so that
// finish() can give it back.
Switcher::Switcher(QWidget *owner, Workspace &workspace, std::function<void()> followUp)
    : QWidget(owner->window()), m_workspace(&workspace), m_followUp(std::move(followUp)), m_panel(new QFrame(this)),
      m_field(new QLineEdit(m_panel)), m_modeRow(new QHBoxLayout), m_list(new SwitcherList(m_panel)),
      m_places(new SwitcherPlaceList(workspace, this)), m_reloadSoon(new QTimer(this)),
      m_focusBefore(QApplication::focusWidget())
{
    const L10n &l10n = L10n::of();
    setLook(m_panel, looks::dialog);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    column->setSpacing(dialogGap);

    m_field->setPlaceholderText(l10n.goTo() + QLatin1Char(' ')
                                + l10n.aChannelAConversationOr()
                                      .toLower());
    // The icon stands in the field's left padding; the text starts after it.
    m_searchIcon = new ThemedIcon(QStringLiteral("search"), searchIcon, &TarvolinPalette::textSecondary, m_field);
    // A click on the icon should reach the field underneath.
    m_searchIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_field->setTextMargins(searchIcon + searchIconGap, 0, 0, 0);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        // New text means new rows, so the choice goes back to the first one.
        m_selected = 0;
        refresh();
    });
    column->addWidget(m_field);
    m_modeRow->setContentsMargins(0, 0, 0, 0);
    m_modeRow->addStretch();
    column->addLayout(m_modeRow);
    column->addWidget(m_list);
    column->addWidget(new ElidedLabel(l10n.toChooseEnterToGo(),
                                      hint, &TarvolinPalette::textMuted, m_panel));
    connect(m_list, &SwitcherList::activated, this, &Switcher::go);

    // Reading a large account's places takes a while: a burst of changes reads them once.
    m_reloadSoon->setSingleShot(true);
    // A zero interval fires when control returns to the event loop, and starting a running
    // single-shot timer again only restarts it, so several changes in one go end in one reload.
    m_reloadSoon->setInterval(0);
    connect(m_reloadSoon, &QTimer::timeout, this, &Switcher::reload);
    connect(m_places, &SwitcherPlaceList::changed, m_reloadSoon, qOverload<>(&QTimer::start));
    connect(&workspace, &Workspace::preferencesChanged, m_reloadSoon, qOverload<>(&QTimer::start));
    // The store goes with its account: so does the switcher.
    connect(&workspace, &QObject::destroyed, this, &Switcher::dismiss);
    // The overlay is in no layout, so it has to watch the window to follow its size.
    parentWidget()->installEventFilter(this);
    reload();
    new KeepOnTop(this);
    new FocusInside(this, this);
    show();
    m_field->setFocus(Qt::PopupFocusReason);
}

int Switcher::selected() const
{
    // `m_selected` may point past the end after the rows have shrunk: 7 with three rows left gives
    // 2. The early 0 also keeps std::clamp from getting an upper bound of -1 when there are no
    // rows.
    const int count = int(m_rows.rows.size());
    return count < 2 ? 0 : std::clamp(m_selected, 0, count - 1);
}

void Switcher::setMode(SwitcherMode mode)
{
    m_mode = mode;
    m_selected = 0;
    if (m_modes)
        m_modes->setSelected({mode});
    refresh();
}

void Switcher::reload()
{
    // A timer tick can still arrive between finish() and the deferred deletion.
    if (!m_workspace || m_workspace->isDisposed() || m_finished)
        return;
    // Counts and favourites are read first, since showModes() and refresh() work from these
    // members.
    m_counts = switcherCounts(m_places->places());
    m_favorites = m_workspace->preferences().favorites(m_workspace->account().me().id);
    showModes();
    // A change of the store leaves the list where the user has scrolled it.
    refresh(false);
}

void Switcher::showModes()
{
    const L10n &l10n = L10n::of();
    const auto counted = [](QString label, int count) {
        // A zero count is left out: 3 gives the label with " · 3", 0 the bare label.
        return count > 0 ? label + QStringLiteral(" · ") + QString::number(count) : label;
    };
    const QStringList labels{l10n.all(),
                             counted(l10n.mentions(), m_counts.mentions),
                             counted(l10n.unread(), m_counts.unread)};
    // Unchanged labels keep the existing selector, so most of its life it is not replaced under
    // the user's hand.
    if (labels == m_modeLabels)
        return;
    m_modeLabels = labels;
    // The selector cannot be relabelled: a new one takes the old one's place.
    if (m_modes) {
        m_modeRow->removeWidget(m_modes);
        // Deletion waits for the event loop; hiding keeps the old selector from showing beside the
        // new one.
        m_modes->hide();
        m_modes->deleteLater();
    }
    const QList<SegmentItem<SwitcherMode>> items{{SwitcherMode::All, labels.at(0), {}},
                                                 {SwitcherMode::Mentions, labels.at(1), {}},
                                                 {SwitcherMode::Unread, labels.at(2), {}}};
    // The callback reads the first element of the picked set, so it relies on the selector not
    // passing an empty one.
    m_modes = new Segments<SwitcherMode>(
        items, {m_mode}, [this](const QSet<SwitcherMode> &picked) { setMode(*picked.cbegin()); }, false, m_panel);
    m_modeRow->insertWidget(0, m_modes);
}

void Switcher::refresh(bool reveal)
{
    if (!m_workspace || m_finished)
        return;
    const L10n &l10n = L10n::of();
    // `rows` holds indexes into places(), not the places themselves. The row numbers given to
    // setSelected() and go() index `rows`, so the headings added below do not count.
    m_rows = switcherRows(m_places->places(), m_field->text(), m_mode, m_workspace->place().back(), m_favorites);
    const QSet<QString> favorites(m_favorites.cbegin(), m_favorites.cend());
    // With a way back and two favourites these are 1 and 3: the first heading goes before row 1,
    // the second before row 3. If no row follows the favourites, the loop never reaches
    // `afterFavorites` and the second heading is left out.
    const int firstFavorite = m_rows.hasBack ? 1 : 0;
    const int afterFavorites = firstFavorite + m_rows.favorites;
    QList<SwitcherEntry> entries;
    for (int i = 0; i < m_rows.rows.size(); ++i) {
        if (m_rows.favorites > 0 && i == firstFavorite)
            entries.append({.kind = SwitcherEntry::Kind::Label, .text = l10n.atHand()});
        if (m_rows.favorites > 0 && i == afterFavorites)
            entries.append({.kind = SwitcherEntry::Kind::Label, .text = l10n.everythingElse()});
        const SwitcherPlace &place = m_places->places().at(m_rows.rows.at(i));
        // Mentions outweigh muting: a muted place with two mentions is shown as unread and not as
        // muted.
        SwitcherEntry entry{.text = place.name,
                            .icon = place.icon,
                            .detail = place.detail,
                            .mentions = place.mentions,
                            .unread = place.unread || place.mentions > 0,
                            .muted = place.muted && place.mentions == 0};
        // The way back comes first even if that place is a favourite, and then it carries the back
        // icon instead of the star.
        if (i == 0 && m_rows.hasBack) {
            entry.icon = QStringLiteral("back");
            entry.text = l10n.backTo() + place.name;
            entry.enter = true;
        } else if (place.id && favorites.contains(*place.id)) {
            entry.icon.clear();
            entry.star = true;
        }
        entries.append(std::move(entry));
    }
    // An empty list means "caught up" only in the mentions and unread modes with a blank field;
    // any search text makes it "nothing found".
    const bool searching = !m_field->text().trimmed().isEmpty();
    m_list->setEntries(std::move(entries), searching || m_mode == SwitcherMode::All ? SwitcherEmpty::NothingFound
                                                                                    : SwitcherEmpty::CaughtUp);
    // Placed first: bringing the selection into view needs the list's new height.
    place();
    m_list->setSelected(m_rows.rows.isEmpty() ? -1 : selected(), reveal);
}

void Switcher::step(int by)
{
    const int count = int(m_rows.rows.size());
    // Wraps at both ends. Adding `count` keeps the left side of % from going negative: from row 0
    // of five, a step of -1 gives 4. There must be at least one row, which eventFilter() checks
    // before calling.
    m_selected = (selected() + by + count) % count;
    m_list->setSelected(m_selected);
}

void Switcher::go(int row)
{
    // `m_going` blocks a second choice while the first is still opening.
    if (m_going || m_finished || row < 0 || row >= m_rows.rows.size())
        return;
    m_selected = row;
    m_list->setSelected(row);
    m_tasks.start([&] { return goTo(m_places->places().at(m_rows.rows.at(row)).open); },
                  QStringLiteral("switcher: go"));
}

// `open` is taken by value so that it lives in this coroutine's frame: a coroutine lambda reads
// its captures from the function object, which must last until the task is done.
QCoro::Task<> Switcher::goTo(std::function<QCoro::Task<>()> open)
{
    QPointer self(this);
    m_going = true;
    QCoro::Task<> action = open();
    const bool done = co_await attempt(this, std::move(action));
    // If the switcher was dismissed meanwhile, the opening may still have gone through, but the
    // follow-up is not run.
    if (!self || m_finished)
        co_return;
    m_going = false;
    if (!done)
        co_return;   // the toast has said why; the user may try another place
    // Copied out so that the call no longer depends on the switcher once finish() has run. It
    // comes after finish() because that restores the old focus, which would otherwise undo any
    // focus the follow-up sets.
    const std::function<void()> followUp = m_followUp;
    finish();
    if (followUp)
        followUp();
}

void Switcher::dismiss()
{
    finish();
}

void Switcher::finish()
{
    if (m_finished)
        return;
    // Set before anything else, because moving the focus or a slot on finished() may lead back
    // here.
    m_finished = true;
    parentWidget()->removeEventFilter(this);
    hide();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    Q_EMIT finished();
    deleteLater();
}

void Switcher::place()
{
    const QWidget *window = parentWidget();
    setGeometry(window->rect());
    const int width = std::min(dialogWidth, window->width() - 2 * windowInset);
    const int room = window->height() - 2 * windowInset;
    // The entries may just have changed; without this the size hint could still be the cached one.
    m_panel->layout()->invalidate();
    const int height = std::min(m_panel->sizeHint().height(), room);
    // `dialogRise` is the share of the free height left above the panel: 600 of room, a panel 400
    // high and a rise of 0.25 put it 50 below the inset.
    const int top = windowInset + int((room - height) * dialogRise);
    m_panel->setGeometry((window->width() - width) / 2, top, width, height);
}

bool Switcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The icon is in no layout either, so it is centred by hand whenever the field's size changes.
    if (watched == m_field && event->type() == QEvent::Resize)
        m_searchIcon->move(tokens::fieldPaddingX, (m_field->height() - searchIcon) / 2);
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool hasRows = !m_rows.rows.isEmpty();
    // Returning true keeps the key from the field. Enter is swallowed even without rows, while the
    // arrows are then left to the field.
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!hasRows)
            return false;
        step(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hasRows)
            go(selected());
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    default:
        return false;
    }
}

void Switcher::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TarvolinTheme::paletteOf(this).scrim);
}

void Switcher::mousePressEvent(QMouseEvent *event)
{
    // Accepted so that the press does not travel on to the window under the overlay.
    event->accept();
    // Presses on the dialog's own background come here too; only those beside it close it.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
}

void Switcher::keyPressEvent(QKeyEvent *event)
{
    // Esc closes wherever the focus is inside the switcher, not only in the field.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Switcher::focusNextPrevChild(bool next)
{
    // Qt calls this for Tab with `next` true and for Shift+Tab with false.
    return focusAround(this, next);
}

} // namespace tarvolin
