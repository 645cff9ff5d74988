/*
 * Paints the member list and keeps it in step with the store by the cheapest route. A change is
 * either applied to one row, through onAccounts, rowOf and placeMember, or the whole list is built
 * again by refresh and handed to setRows. placeMember returns false when it can't keep the groups
 * in shape, and the panel then falls back to refresh. The list view keeps rows in a fixed store
 * and shows them through a separate order of indices, so that moving a member shifts integers and
 * leaves the text laid out for each row valid. Names stay sorted within each group, which the
 * binary searches rely on.
 */
#include "ui/members/members_panel.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/store/calls.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/panel_header.h"
#include "ui/common/picture_cache.h"
#include "ui/common/surface_fill.h"
#include "ui/common/views_metrics.h"
#include "ui/members/members_metrics.h"
#include "ui/skeletons/people_skeleton.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvolin {

using namespace members_metrics;

namespace {
int lineOf(const tokens::TextStyle &style)
{
    return int(std::ceil(style.size * style.lineHeight));
}

// More than a tall screen shows, so that scrolling back and forth finds them laid out.
constexpr int kLaidOutRows = 256;
// A label's count changes with every move between the groups, and moves often undo each other:
// a member going offline and back, or idle flickering through offline.
constexpr int kLaidOutLabels = 8;
}  // namespace

MemberListView::MemberListView(QWidget *parent)
    : PaintedRows(parent), m_lines(kLaidOutRows), m_labels(kLaidOutLabels), m_pictures(PictureCache::of())
{
    setBottomInset(bottomInset);
    // The panel is filled with the surface.
    setOpaque();
    // The viewport is the context object, so the connection ends with it. Which rows show the
    // settled picture isn't tracked, so all the visible ones are repainted.
    connect(&m_pictures, &PictureCache::settled, viewport(), [this] { viewport()->update(); });
}

// Replaces every row. m_held, m_keys and m_order must agree before rowsChanged, because rowCount
// and row read them. The incoming list must already be grouped and sorted, since nothing is sorted
// here.
void MemberListView::setRows(QList<MemberRow> rows)
{
    m_held = std::move(rows);
    m_keys.clear();
    m_keys.reserve(m_held.size());
    // Labels get a key too, so that one index serves both m_held and m_keys; the searches by name
    // start below the label and never compare it.
    for (const MemberRow &row : std::as_const(m_held))
        m_keys.append(row.text.toLower());
    // Laid-out lines are kept by index in m_held, and those indices now stand for other rows.
    // Labels are kept by their text and can stay.
    m_lines.clear();
    m_order.resize(m_held.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    rowsChanged();
}

// Finds the border between the groups by binary search, which works because a label carries the
// same offline flag as its members. With a label at 0, four online members and the offline label
// at 5, the online group is {0, 5}. A group without rows gives the default with label -1. Call it
// only when m_order and the flags in m_held agree.
MemberListView::Group MemberListView::groupOf(bool offline) const
{
    const int size = int(m_order.size());
    const int offlineStart = int(std::partition_point(m_order.cbegin(), m_order.cend(),
                                                      [this](int held) { return !m_held[held].offline; })
                                 - m_order.cbegin());
    if (offline)
        return offlineStart < size ? Group{offlineStart, size} : Group{};
    return offlineStart > 0 ? Group{0, offlineStart} : Group{};
}

namespace {
// Orders shown rows by their lower-cased names, as member_rows::build sorts them.
struct ByName
{
    const QStringList &keys;

    // The search needs both argument orders: equal_range and upper_bound compare a row with the
    // key and the key with a row.
    bool operator()(int row, const QString &key) const { return keys[row] < key; }
    bool operator()(const QString &key, int row) const { return key < keys[row]; }
};
}  // namespace

// Both groups are tried because a changed presence means the new row no longer tells which group
// holds the old one. Equal names form a range, in which the account id decides. The last resort is
// a walk over all rows.
int MemberListView::indexOf(const MessageId &accountId, const QString &name) const
{
    const auto isAccount = [&](int held) {
        return m_held[held].kind == MemberRow::Kind::Member && m_held[held].accountId == accountId;
    };
    const QString key = name.toLower();
    for (const bool offline : {false, true}) {
        const Group group = groupOf(offline);
        if (group.label < 0)
            continue;
        const auto [first, last] = std::equal_range(m_order.cbegin() + group.label + 1,
                                                    m_order.cbegin() + group.end, key, ByName{m_keys});
        const auto found = std::find_if(first, last, isAccount);
        if (found != last)
            return int(found - m_order.cbegin());
    }
    // Renamed, so not where the name sorts.
    const auto found = std::find_if(m_order.cbegin(), m_order.cend(), isAccount);
    return found == m_order.cend() ? -1 : int(found - m_order.cbegin());
}

// Works in three stages: an update in place when neither name nor group changed, a refusal when a
// group would lose its shape, otherwise a move. Nothing has been changed when it returns false, so
// the caller can still build the list again.
bool MemberListView::placeMember(MemberRow row)
{
    const int index = indexOf(row.accountId, row.text);
    if (index < 0)
        return false;
    // The reference stays valid through the move below, since only m_order is rearranged and
    // m_held keeps its size.
    MemberRow &held = m_held[m_order[index]];
    if (held.offline == row.offline && held.text == row.text) {
        held = std::move(row);
        rowsUpdatedInPlace({index});
        return true;
    }
    const Group from = groupOf(held.offline);
    const Group to = groupOf(row.offline);
    // The group left behind must keep at least one member: a label at 0 with a single member ends
    // at 2, and the difference of 2 is refused. This also covers a rename inside a group of one.
    if (from.label < 0 || to.label < 0 || from.end - from.label < 3)
        return false;
    // After the members whose names sort before or equal to this one; the row's old place,
    // when it lies in the same group, keeps the names around it in order.
    QString key = row.text.toLower();
    const auto at = std::upper_bound(m_order.cbegin() + to.label + 1, m_order.cbegin() + to.end, key, ByName{m_keys});
    const int before = int(at - m_order.cbegin());
    // Taking the row out shifts everything after it up by one. With the online label at 0, members
    // at 1 and 2, the offline label at 3 and a member at 4, moving row 2 in front of row 4 gives
    // before = 4 and placed = 3, just under the offline label.
    const int placed = index < before ? before - 1 : before;
    // Only now may the key change: the search above needed the old order of names intact. The key,
    // the row and the order must all be updated before groupOf is called again.
    m_keys[m_order[index]] = std::move(key);
    held = std::move(row);
    m_order.move(index, placed);
    rowMoved(index, placed);
    QList<int> updated;
    for (const bool offline : {false, true}) {
        const Group group = groupOf(offline);
        m_held[m_order[group.label]].text = member_rows::groupLabel(offline, group.end - group.label - 1);
        updated.append(group.label);
    }
    updated.append(placed);
    rowsUpdatedInPlace(updated);
    return true;
}

int MemberListView::rowHeight(int index) const
{
    return row(index).kind == MemberRow::Kind::Label ? labelHeight : rowHeightPx;
}

// QRect::right() is one less than left plus width, hence the + 1. In a row 240 wide starting at 0
// the icon begins at 208, and 12 pixels below the top of a 40-pixel row. Painting and the tooltip
// share this rectangle, so they can't drift apart.
QRect MemberListView::ownerRect(const QRect &rect) const
{
    return {rect.right() + 1 - paddingX - ownerIcon, rect.top() + (rect.height() - ownerIcon) / 2, ownerIcon, ownerIcon};
}

// Each path out must restore the painter, or the opacity of an offline row would carry over to the
// next one.
void MemberListView::paintRow(QPainter &p, int index, const QRect &rect)
{
    const MemberRow &row = this->row(index);
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (row.kind == MemberRow::Kind::Label) {
        LaidOutLine *label = m_labels.object(row.text);
        if (!label) {
            label = new LaidOutLine;
            // The cache takes ownership. An entry costs 1 by default, which is under the limit, so
            // the new object survives its own insertion and the pointer can be used below.
            m_labels.insert(row.text, label);
        }
        const QRect line(rect.left() + paddingX, rect.bottom() + 1 - lineOf(views_metrics::groupLabel) - labelBelow,
                         rect.width() - 2 * paddingX, lineOf(views_metrics::groupLabel));
        label->draw(p, line, row.text, TarvolinTheme::font(views_metrics::groupLabel), palette.textMuted);
        p.restore();
        return;
    }
    // Looked up by the index in m_held and not by the shown position, so a moved row finds its own
    // lines again.
    RowLines *lines = m_lines.object(m_order[index]);
    if (!lines) {
        lines = new RowLines;
        m_lines.insert(m_order[index], lines);
    }
    const bool focused = index == currentRow() && hasFocus();
    if (index == hoveredRow() || focused) {
        p.setPen(focused ? QPen(palette.focus, tokens::thinLine) : Qt::NoPen);
        p.setBrush(palette.hover);
        // The half pixel puts the one-pixel outline on pixel centres.
        p.drawRoundedRect(QRectF(rect.adjusted(hoverInset, 0, -hoverInset, 0)).adjusted(0.5, 0.5, -0.5, -0.5),
                          views_metrics::navRowRadius, views_metrics::navRowRadius);
    }
    // Set after the hover fill, so the fill keeps its full strength and only the member's content
    // is dimmed.
    if (row.offline)
        p.setOpacity(offlineOpacity);
    const QRect inner = rect.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    Avatar::paint(&p, QPointF(inner.left(), inner.top() + (inner.height() - row.avatar.size) / 2), row.avatar, palette,
                  m_pictures);
    int right = inner.right();
    if (row.owner) {
        const QRect owner = ownerRect(rect);
        p.drawPixmap(owner.topLeft(), TarvolinIcon::pixmap(QStringLiteral("owner"), ownerIcon, palette.amberText,
                                                          devicePixelRatioF()));
        right = owner.left() - textGap;
    }
    const int left = inner.left() + int(row.avatar.size) + avatarGap;
    // An offline member gets a single centred line even if a voice channel or presence line is
    // held.
    const bool twoLines = !row.offline && (!row.voiceChannel.isEmpty() || !row.line.isEmpty());
    const int nameHeight = lineOf(nameText);
    const int total = nameHeight + (twoLines ? lineOf(lineText) : 0);
    const int top = inner.top() + (inner.height() - total) / 2;
    // The mask keeps the red, green and blue bits, and fromRgb makes the colour opaque.
    const QColor name = row.colour ? QColor::fromRgb(QRgb(*row.colour & 0xffffff)) : palette.text;
    lines->name.draw(p, QRect(left, top, right - left + 1, nameHeight), row.text, TarvolinTheme::font(nameText), name);
    if (twoLines) {
        QRect second(left, top + nameHeight, right - left + 1, lineOf(lineText));
        // Voice wins over the presence line; accessOf makes the same choice.
        if (!row.voiceChannel.isEmpty()) {
            p.drawPixmap(QPoint(second.left(), second.top() + (second.height() - voiceIcon) / 2),
                         TarvolinIcon::pixmap(QStringLiteral("volume"), voiceIcon, palette.successText,
                                              devicePixelRatioF()));
            second.setLeft(second.left() + voiceIcon + voiceGap);
            lines->line.draw(p, second, L10n::of().inVoice(row.voiceChannel), TarvolinTheme::font(lineText),
                             palette.textSecondary);
        } else {
            lines->line.draw(p, second, row.line, TarvolinTheme::font(lineText), palette.textSecondary);
        }
    }
    p.restore();
}

PaintedRows::RowAccess MemberListView::accessOf(int index) const
{
    const MemberRow &row = this->row(index);
    RowAccess access;
    access.name = row.text;
    access.button = row.kind == MemberRow::Kind::Member;
    QStringList details;
    if (row.owner)
        details << L10n::of().serverOwner();
    if (!row.voiceChannel.isEmpty())
        details << L10n::of().inVoice(row.voiceChannel);
    else if (!row.line.isEmpty())
        details << row.line;
    access.value = details.join(u", ");
    return access;
}

QString MemberListView::toolTipAt(int index, QPoint point) const
{
    const MemberRow &row = this->row(index);
    if (row.owner && ownerRect(rowRect(index)).contains(point))
        return L10n::of().serverOwner();
    return {};
}

MembersPanel::MembersPanel(Workspace &store, PersonActions &people, QWidget *parent)
    : QWidget(parent), m_store(store), m_people(people)
{
    new SurfaceFill(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PanelHeader(L10n::of().members(), nullptr, {}, this);
    column->addWidget(m_header);
    // Most changes of the store (messages, typing, reads) leave the list as it is: it is built
    // again only when what it shows may have changed.
    connect(&m_store, &Workspace::changed, this, [this] {
        if (inputsNow() != m_inputs)
            refresh();
    });
    // These signals bypass the comparison with m_inputs, which covers neither the member list nor
    // presences and voice channels.
    connect(&m_store.servers(), &Servers::membersChanged, this, &MembersPanel::refresh);
    connect(&m_store.people(), &People::presencesChanged, this, &MembersPanel::onAccounts);
    connect(&m_store.people(), &People::presencesReset, this, &MembersPanel::refresh);
    connect(&m_store.calls(), &Calls::voiceStatesChanged, this,
            [this](const QString &, const QString &accountId) { onAccounts({accountId}); });
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, [this] {
        auto *header = new PanelHeader(L10n::of().members(), nullptr, {}, this);
        // replaceWidget hands back the old layout item, which the caller must delete; the old
        // header itself is a separate object and goes through deleteLater.
        delete layout()->replaceWidget(m_header, header);
        m_header->deleteLater();
        m_header = header;
        // Called directly, because the language isn't part of m_inputs.
        refresh();
    });
    refresh();
}

// The result serves only for comparison with an earlier one. Roles are hashed in list order, so a
// new order also counts as a change, and a role without a colour counts as -1 to differ from
// black, which is 0.
QString MembersPanel::inputsNow() const
{
    // The place, the server's owner, roles and channels; presences and voice channels come one
    // account at a time.
    const Place &place = m_store.place();
    QString key = place.guildId().value_or(QString()) + u'/' + place.channelId().value_or(QString());
    size_t server = 0;
    if (const GuildView *view = place.guild()) {
        server = qHash(view->guild.ownerId);
        for (const Role &role : view->roles)
            server = qHashMulti(server, role.id, role.position, role.color.value_or(-1), role.everyone);
    }
    if (const std::optional<Channel> channel = place.channel())
        server = qHashMulti(server, channel->isPrivate, channel->see.join(u','));
    return key + u'/' + QString::number(server);
}

// Without a view there are no rows to patch; refresh builds them once the member list is there.
void MembersPanel::onAccounts(const QList<QString> &accountIds)
{
    const std::optional<QString> &guildId = m_store.place().guildId();
    if (m_store.isDisposed() || !guildId || !m_view)
        return;
    // Many at once: reading the list whole is cheaper.
    constexpr qsizetype kFew = 32;
    if (accountIds.size() > kFew) {
        refresh();
        return;
    }
    for (const QString &accountId : accountIds) {
        std::optional<MemberRow> row = member_rows::rowOf(m_store, accountId);
        // An account that isn't listed is skipped. The first row that can't be placed ends the
        // loop, as refresh reads the remaining accounts from the store too.
        if (row && !m_view->placeMember(std::move(*row))) {
            refresh();
            return;
        }
    }
}

void MembersPanel::refresh()
{
    if (m_store.isDisposed())
        return;
    // Recorded before building, and also when no list is held, so that later unrelated changes
    // don't trigger another build.
    m_inputs = inputsNow();
    std::optional<QList<MemberRow>> rows = member_rows::build(m_store);
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (!rows) {
        if (m_view) {
            m_view->hide();
            m_view->deleteLater();
        }
        if (!m_placeholder) {
            auto *scroll = new QScrollArea(this);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            auto *skeleton = new PeopleSkeleton(skeletonRows, true);
            skeleton->setContentsMargins(skeletonInset, skeletonInset, skeletonInset, skeletonInset);
            scroll->setWidget(skeleton);
            m_placeholder = scroll;
            column->addWidget(m_placeholder, 1);
        }
        return;
    }
    if (m_placeholder) {
        m_placeholder->hide();
        m_placeholder->deleteLater();
    }
    if (!m_view) {
        m_view = new MemberListView(this);
        if (m_people.canOpenProfile()) {
            connect(m_view, &PaintedRows::activated, this, [this](int index) {
                const QRect row = m_view->rowRect(index);
                const QRect anchor(m_view->viewport()->mapToGlobal(row.topLeft()), row.size());
                m_people.openProfile(m_view.data(), anchor, m_view->row(index).accountId.text());
            });
        }
        if (m_people.canOpenMemberMenu()) {
            connect(m_view, &PaintedRows::menuAsked, this, [this](int index, QPoint position) {
                const std::optional<QString> &guildId = m_store.place().guildId();
                // Looked up at the moment of the click, since the row holds only what is painted;
                // if the store no longer has the member, no menu opens.
                const Member *member =
                    guildId ? m_store.servers().member(*guildId, m_view->row(index).accountId) : nullptr;
                if (member)
                    m_people.openMemberMenu(m_view.data(), position, *guildId, *member);
            });
        }
        column->addWidget(m_view, 1);
    }
    m_view->setRows(std::move(*rows));
}

} // namespace tarvolin
