/*
 * Lets the user pick a few chats and forwards one message to them with an optional note. The ids
 * in m_picked decide what counts as chosen: toggle changes them, rebuild fills the list from the
 * store and the search text, and refresh copies picks, limit, busy and failed state into the
 * widgets. Sending runs as a coroutine that accepts the dialog on success and leaves it open with
 * an error line on failure. openForward shows the dialog, waits for it to close and hands back the
 * picks.
 */
#include "ui/messages/forward_dialog.h"

#include "api/models/wire_enums.h"
#include "design_system/graphemes.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/text/plain_text.h"
#include "ui/common/avatar.h"
#include "ui/common/icon_action.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/composer/composer_model.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// The sizes below are in logical pixels.
constexpr int kPadding = 16;
constexpr int kListMax = 300;
constexpr int kRowHeight = 48;
constexpr int kLeading = 32;
constexpr int kFieldHeight = 40;
constexpr int kHandleWidth = 36;
constexpr int kHandleHeight = 4;

// TargetIndex holds a row's position in the full target list, not in the filtered one. The row's
// channel id is stored under Qt::UserRole + 2, so a role added here must not take that value.
enum Roles { TargetIndex = Qt::UserRole + 1 };

// One target row: the person's avatar or a tile, the name over the subtitle, and a check box.
class TargetDelegate : public QStyledItemDelegate
{
public:
    // The delegate keeps a pointer to the dialog's list rather than a copy, so it sees the new
    // targets after each rebuild. Both the list and the store have to outlive it.
    TargetDelegate(const QList<ForwardTarget> *targets, const Workspace &store, QObject *parent)
        : QStyledItemDelegate(parent), m_targets(targets), m_store(store)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, kRowHeight}; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int at = index.data(TargetIndex).toInt();
        // An index outside the current targets paints nothing instead of reading past the end of
        // the list.
        if (at < 0 || at >= m_targets->size())
            return;
        const ForwardTarget &target = (*m_targets)[at];
        const TarvolinPalette &palette = TarvolinTheme::paletteOf();
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Rows lose the enabled flag in refresh when the limit is reached and they are not picked;
        // they are then drawn in the disabled colours.
        const bool enabled = index.flags() & Qt::ItemIsEnabled;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(4, 2, -4, -2);
        if (checked || (option.state & QStyle::State_MouseOver)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(checked ? palette.accentSoft : palette.hover);
            painter->drawRoundedRect(row, 7, 7);
        }
        const QPoint lead(row.left() + 8, row.center().y() - kLeading / 2);
        if (target.person) {
            const AvatarLook look{.name = target.person->displayName,
                                  .picture = target.person->avatarUrl.value_or(QString()),
                                  .size = kLeading,
                                  .status = m_store.people().statusOf(target.person->accountId.text())};
            Avatar::paint(painter, lead, look, palette, PictureCache::of());
        } else {
            const QRect tile(lead, QSize(kLeading, kLeading));
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette.control);
            painter->drawRoundedRect(tile, 7, 7);
            // The icon is rendered for the painter's device pixel ratio, which keeps it sharp on
            // scaled screens. It is 16 pixels wide, so moving back by 8 from the tile's centre
            // centres it.
            const QPixmap icon = TarvolinIcon::pixmap(target.group ? QStringLiteral("users") : QStringLiteral("hash"), 16,
                                                      palette.textMuted, painter->device()->devicePixelRatioF());
            painter->drawPixmap(tile.center() - QPoint(8, 8), icon);
        }
        // The text gets what is left between the picture and the check box. For a row rectangle
        // from x = 0 that is 440 wide, row spans 4 to 435, the picture starts at 12, the text at
        // 56 and the box at 409, which leaves 409 - 8 - 56 = 345 pixels before eliding.
        const int textLeft = lead.x() + kLeading + 12;
        const int box = 18;
        const QRect check(row.right() - 8 - box, row.center().y() - box / 2, box, box);
        const int textWidth = check.left() - 8 - textLeft;
        QFont name = TarvolinTheme::font({14, 1.4286, 600});
        QFont sub = TarvolinTheme::font({13, 1.3846, 400});
        painter->setFont(name);
        painter->setPen(enabled ? palette.text : palette.textDisabled);
        const int nameHeight = QFontMetrics(name).height();
        const int subHeight = QFontMetrics(sub).height();
        // Name and subtitle are centred as one block, so their combined height sets the top of the
        // first line.
        const int top = row.center().y() - (nameHeight + subHeight) / 2;
        painter->drawText(QRect(textLeft, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(name).elidedText(target.name, Qt::ElideRight, textWidth));
        painter->setFont(sub);
        painter->setPen(enabled ? palette.textSecondary : palette.textDisabled);
        painter->drawText(QRect(textLeft, top + nameHeight, textWidth, subHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(sub).elidedText(target.subtitle, Qt::ElideRight, textWidth));
        painter->setPen(QPen(checked ? palette.accent : (enabled ? palette.outline : palette.textDisabled), 1.5));
        painter->setBrush(checked ? palette.accent : Qt::transparent);
        // A pen's stroke is centred on its path, so insetting by half of the 1.5 pixel width keeps
        // the outline inside the 18 pixel box.
        painter->drawRoundedRect(QRectF(check).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        if (checked) {
            painter->setPen(QPen(palette.onAccent, 2));
            painter->drawPolyline(QPolygonF({QPointF(check.left() + 4, check.center().y()),
                                             QPointF(check.left() + 8, check.bottom() - 5),
                                             QPointF(check.right() - 3, check.top() + 5)}));
        }
        painter->restore();
    }

private:
    const QList<ForwardTarget> *m_targets;
    const Workspace &m_store;
};

} // namespace

// Builds the widgets from top to bottom and fills them at the end through rebuild, which writes to
// the list, the labels and the send button and so needs them to exist. The wide flag is fixed for
// the dialog's lifetime; resizing the window later does not switch the form.
ForwardDialog::ForwardDialog(Workspace &store, Message message, bool wide, QWidget *parent)
    : QDialog(parent), m_store(&store), m_message(std::move(message)), m_wide(wide)
{
    const L10n &l10n = L10n::of();
    setObjectName(QStringLiteral("forwardDialog"));
    setModal(true);
    setWindowTitle(l10n.forward());
    auto *column = new QVBoxLayout(this);
    // On a sheet the top margin grows to 16 + 4 + 8 = 28 pixels. paintEvent draws the drag handle
    // from y = 8 to 12, which leaves the usual 16 between it and the title.
    column->setContentsMargins(kPadding, wide ? kPadding : kPadding + kHandleHeight + 8, kPadding, kPadding);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(l10n.forward(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TarvolinTheme::font({18, 1.3333, 700}));
    title->setAccessibleName(title->text());
    header->addWidget(title, 1);
    if (wide)
        header->addWidget(new IconAction(QStringLiteral("close"), l10n.close(), [this] { reject(); },
                                         {}, false, this));
    column->addLayout(header);

    // The message, or the one it forwards.
    const std::optional<Forwarded> &source = m_message.extras().forward;
    const QString author = source ? source->authorName : m_message.authorName;
    const QString avatar = (source ? source->authorAvatarUrl : m_message.authorAvatarUrl).value_or(QString());
    // The readable form: names for mentions, spoilers hidden, one line.
    QString line = plainText(source ? source->content : m_message.content, peopleNames(store),
                             l10n);
    // A message without readable text is represented by its file names: two attachments a.png and
    // b.pdf give "a.png, b.pdf". With no attachments either, the line stays empty.
    if (line.isEmpty()) {
        QStringList names;
        for (const Attachment &attachment : m_message.extras().attachments)
            names.append(attachment.filename);
        line = names.join(QStringLiteral(", "));
    }
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("forwardCard"));
    setLook(card, looks::card);
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(12, 8, 12, 8);
    cardRow->addWidget(new Avatar(AvatarLook{.name = author, .picture = avatar, .size = 24}, card));
    auto *cardText = new QVBoxLayout;
    cardText->setSpacing(0);
    auto *authorLabel = new QLabel(author, card);
    authorLabel->setTextFormat(Qt::PlainText);
    authorLabel->setObjectName(QStringLiteral("forwardAuthor"));
    authorLabel->setFont(TarvolinTheme::font({13, 1.3846, 600}));
    auto *lineLabel = new QLabel(card);
    lineLabel->setTextFormat(Qt::PlainText);
    lineLabel->setObjectName(QStringLiteral("forwardLine"));
    lineLabel->setFont(TarvolinTheme::font({13, 1.3846, 400}));
    // The line is cut once, to 480 - 100 = 380 pixels in both forms, and is not elided again on a
    // resize. The tooltip is made from the uncut line.
    lineLabel->setText(lineLabel->fontMetrics().elidedText(line, Qt::ElideRight, kWideWidth - 100));
    lineLabel->setToolTip(plainToolTip(line));
    cardText->addWidget(authorLabel);
    cardText->addWidget(lineLabel);
    cardRow->addLayout(cardText, 1);
    column->addWidget(card);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("forwardSearch"));
    m_search->setPlaceholderText(l10n.findAChatOrChannel());
    m_search->addAction(TarvolinIcon::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_search->setFixedHeight(kFieldHeight);
    column->addWidget(m_search);

    m_recent = new QLabel(l10n.recent().toUpper(), this);
    m_recent->setTextFormat(Qt::PlainText);
    QFont heading = TarvolinTheme::font({12, 1.3333, 600});
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_recent->setFont(heading);
    column->addWidget(m_recent);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("forwardTargets"));
    // The delegate is given the address of the member, so rebuild may assign a new list to
    // m_targets without telling it, but m_targets must stay the same object.
    m_list->setItemDelegate(new TargetDelegate(&m_targets, store, m_list));
    m_list->setMaximumHeight(kListMax);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // Picks are shown by check state and kept in m_picked, so the view's own selection is turned
    // off to avoid a second notion of what is chosen.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(m_list, 1);
    m_empty = new QLabel(l10n.nothingFound(), this);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty);

    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("forwardNote"));
    m_note->setPlaceholderText(wide ? l10n.addAMessageOptional()
                                    : l10n.addAMessage());
    m_note->setFixedHeight(kFieldHeight);
    GraphemeLimit::apply(m_note, ComposerModel::kMaxLength);
    column->addWidget(m_note);

    m_error = new QLabel(l10n.couldntForwardTryAgain(), this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setObjectName(QStringLiteral("forwardError"));
    m_error->setFont(TarvolinTheme::font({13, 1.3846, 400}));
    QPalette errorColour = m_error->palette();
    errorColour.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).danger);
    m_error->setPalette(errorColour);
    m_error->hide();
    column->addWidget(m_error);

    auto *footer = new QHBoxLayout;
    // Only the wide form has the counter. m_count stays null on a sheet, so code that uses it has
    // to check first.
    if (wide) {
        m_count = new QLabel(this);
        m_count->setTextFormat(Qt::PlainText);
        m_count->setObjectName(QStringLiteral("forwardCount"));
        footer->addWidget(m_count, 1);
    }
    m_send = new QPushButton(this);
    TarvolinIcon::setLeadingIcon(m_send, TarvolinIcon::icon(QStringLiteral("forward")));
    m_send->setObjectName(QStringLiteral("forwardSend"));
    setLook(m_send, looks::filled);
    // With no counter beside it, the stretch of 1 lets the button fill the footer's width on a
    // sheet.
    footer->addWidget(m_send, wide ? 0 : 1);
    column->addLayout(footer);

    connect(m_search, &QLineEdit::textChanged, this, &ForwardDialog::rebuild);
    // QList::value gives a default target with an empty id when the index is out of range, and
    // toggle ignores an empty id.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        toggle(m_targets.value(item->data(TargetIndex).toInt()).id);
    });
    connect(m_send, &QPushButton::clicked, this, &ForwardDialog::send);
    if (wide)
        setFixedWidth(kWideWidth);
    rebuild();
    m_search->setFocus();
}

// Reads the targets from the store again on each change of the search text and recreates the rows.
// Picks survive this, even for rows the search hides, because they are kept by id and not by row.
void ForwardDialog::rebuild()
{
    if (!m_store)
        return;
    m_targets = forwardTargets(*m_store, L10n::of());
    const QList<ForwardTarget> shown = shownTargets(m_targets, m_search->text());
    m_list->clear();
    for (const ForwardTarget &target : shown) {
        // The delegate paints from m_targets and not from this text; it gives the item a name for
        // whatever reads the model directly, such as accessibility tools.
        auto *item = new QListWidgetItem(target.name + u'\n' + target.subtitle, m_list);
        // The stored index has to refer to the full list, because that is what the delegate and
        // the click handler look into. If the search leaves only the third target, row 0 stores 2.
        // The lookup finds a match since the shown targets are copies from m_targets.
        const auto at = std::find_if(m_targets.cbegin(), m_targets.cend(),
                                     [&](const ForwardTarget &t) { return t.id == target.id; });
        item->setData(TargetIndex, int(at - m_targets.cbegin()));
        item->setData(Qt::UserRole + 2, target.id);
    }
    const bool empty = shown.isEmpty();
    // The heading belongs to the unfiltered list, so it disappears as soon as a search has text,
    // and also when there is nothing to list.
    m_recent->setVisible(m_search->text().trimmed().isEmpty() && !empty);
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    refresh();
}

// Brings the widgets in line with m_picked, m_busy and m_failed, and has to run after a change to
// any of them. It overwrites the check state of each row, so a row cannot stay checked without
// being in m_picked.
void ForwardDialog::refresh()
{
    const L10n &l10n = L10n::of();
    const bool full = m_picked.size() >= kMaxForwardTargets;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        const bool picked = m_picked.contains(item->data(Qt::UserRole + 2).toString());
        item->setCheckState(picked ? Qt::Checked : Qt::Unchecked);
        // At five picks the unpicked rows are disabled, while the picked ones stay enabled so that
        // one can be released. Dropping back to four enables them all again.
        item->setFlags(Qt::ItemIsUserCheckable | (picked || !full ? Qt::ItemIsEnabled : Qt::NoItemFlags));
    }
    const int count = int(m_picked.size());
    if (m_count)
        m_count->setText(l10n.ofSelected(QString::number(count), QString::number(kMaxForwardTargets)));
    // A sheet has no counter, so there the button's text carries the number of picks.
    m_send->setText(!m_wide && count > 0 ? l10n.forwardTo(count) : l10n.forward());
    m_send->setEnabled(count > 0 && !m_busy);
    m_error->setVisible(m_failed);
}

// The limit is enforced here as well as by the disabled rows, because callers outside the dialog
// can pass an id directly. An id that is unpicked and picked again moves to the end of the order.
void ForwardDialog::toggle(const QString &id)
{
    if (id.isEmpty())
        return;
    if (m_picked.contains(id))
        m_picked.removeAll(id);
    else if (m_picked.size() < kMaxForwardTargets)
        m_picked.append(id);
    refresh();
}

void ForwardDialog::send()
{
    // The busy check stops a second call from forwarding the message again while the first request
    // is still running.
    if (m_picked.isEmpty() || m_busy)
        return;
    m_tasks.start([&] { return sending(); }, QStringLiteral("forward: send"));
}

QCoro::Task<> ForwardDialog::sending()
{
    // The dialog can be destroyed while the request runs, so no member may be touched after the
    // wait until this pointer has been checked.
    QPointer self(this);
    m_busy = true;
    m_failed = false;
    refresh();
    // Ids and note are copied before the wait, so the request does not depend on widgets or picks
    // that can change while it runs.
    const QStringList ids = m_picked;
    const QString note = m_note->text();
    // If the workspace is already gone, nothing is sent and the attempt counts as failed, so the
    // dialog shows the error instead of accepting.
    bool failed = !m_store;
    try {
        if (m_store)
            co_await m_store->messages().forward(m_message, ids, note);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    m_busy = false;
    m_failed = failed;
    // Busy is cleared before this call, so after a failure the send button is enabled again. Picks
    // and note are kept, which allows a retry without choosing anew.
    refresh();
    if (!failed)
        accept();
}

void ForwardDialog::paintEvent(QPaintEvent *)
{
    // The panel around is the modal layer's; a sheet shows its drag handle.
    if (m_wide)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TarvolinTheme::paletteOf(this).borderStrong);
    // The handle is centred across the sheet: at a width of 400 it starts at (400 - 36) / 2 = 182.
    painter.drawRoundedRect(QRectF((width() - kHandleWidth) / 2.0, 8, kHandleWidth, kHandleHeight), 2, 2);
}

QCoro::Task<std::optional<QStringList>> openForward(QWidget *context, Workspace &store, Message message)
{
    if (!context)
        co_return std::nullopt;
    QWidget *window = context->window();
    // The form is decided once, from the width at opening: a window of 600 pixels gets the dialog,
    // one of 599 the sheet.
    const bool wide = window->width() >= ForwardDialog::kWideFrom;
    // The window owns the dialog as its parent and may be destroyed during the wait, which would
    // take the dialog with it; the weak pointer makes that visible afterwards.
    QPointer<ForwardDialog> dialog = new ForwardDialog(store, std::move(message), wide, window);
    const int result = co_await showModal(dialog, ForwardDialog::kPlacement);
    std::optional<QStringList> picked;
    // The picks are read before deleteLater is requested. A dialog that was closed or has vanished
    // leaves the result without a value, which callers can tell from a list of ids.
    if (dialog && result == QDialog::Accepted)
        picked = dialog->picked();
    if (dialog)
        dialog->deleteLater();
    co_return picked;
}

} // namespace tarvolin
